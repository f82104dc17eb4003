/*
 * Starts and stops the process-wide audio layer under one mutex. start opens the output at the
 * chosen rate and, for the FX variant, probes whether a float stream can be made to set the extra
 * channel flags. It then sets the network options, loads the decoder plug-ins listed in the
 * plug-in list file and collects their file patterns. stop frees the layer and clears the
 * patterns, so a later start repeats the whole sequence. The flags and pattern strings are
 * file-level state read through plain getters.
 */
#include "engine/audio_library.h"

#include "core/program_folder.h"
#include "core/text_file.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/plugin_patterns.h"

#include <algorithm>
#include <mutex>

namespace korvex {

namespace {
std::mutex startMutex;
// Guarded by startMutex and set only after the output has opened, so a throwing initOutput leaves
// it false and the next start tries again.
bool libraryStarted = false;
quint32 channelFlags = 0;
QString pluginPatterns;
QString audioPatterns;

// Add-ons that are not decoders share the plug-in folder; their names give them away.
bool isNonDecoder(const QString& path) {
    // Lower-cased so the suffix test ignores case.
    const QString lower = path.toLower();
    for (const char* ending : {"x.dll", "ow.dll", "sp.dll", "enc.dll", "x.so", "ow.so", "sp.so", "enc.so"})
        if (lower.contains(QLatin1String(ending)))
            return true;
    return false;
}

void initOutput() {
    const std::string output = audio::effectiveOutput(AudioLibrary::outputSetting.toStdString());
    // A negative rate setting is passed as 0, which the header's rate rule treats as the default.
    if (audio::init(output, std::max(0, AudioLibrary::rateSetting)))
        return;
    const int code = audio::lastError();
    // The message carries the layer's error name and code and, when the output reports one, its
    // own reason on a second line; start lets the exception propagate to its caller.
    QString message = QStringLiteral("BASS.DLL not Loaded!\r") + ErrorText(code);
    const QString reason = QString::fromStdString(audio::outputError());
    if (!reason.isEmpty())
        message += QStringLiteral("\n") + reason;
    throw AudioLibraryError(message.toStdString());
}

void loadPlugins() {
    pluginPatterns.clear();
    // Each non-blank line is a file name relative to the plug-in folder; a plug-in that fails to
    // load is logged and skipped, so one bad entry does not stop the rest.
    for (const QString& line : readLines(ProgramFolder::file(QStringLiteral("plugin/plugin.ini")))) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        const QString path = ProgramFolder::file(QStringLiteral("plugin/") + name);
        if (isNonDecoder(path))
            continue;
        const audio::Handle plugin = audio::pluginLoad(path.toStdString());
        if (!plugin) {
            qCWarning(lcEngine) << "decoder plug-in not loaded:" << path << ErrorText(audio::lastError());
            continue;
        }
        // Every format a plug-in reports adds ';' plus its extension list, so two plug-ins with
        // one format each add two such pieces.
        for (const auto& format : audio::pluginGetInfo(plugin))
            pluginPatterns += QLatin1Char(';') + QString::fromStdString(format.exts);
    }
    // The built-in patterns come first and the plug-in patterns follow; both are rebuilt from
    // scratch on each start.
    audioPatterns = QStringLiteral("*.mp3;*.mp2;*.mp1;*.ogg;*.wav;*.aiff *.mo3;*.xm;*.mod;*.s3m;*.it;*.mtm;*.umx ") +
                    pluginPatterns;
}
} // namespace

QString AudioLibrary::outputSetting;
int AudioLibrary::rateSetting = 0;

void AudioLibrary::start(bool fx) {
    std::lock_guard lock(startMutex);
    if (libraryStarted)
        return;
    // Reset first so a failed or non-FX start leaves no float flag from an earlier run.
    channelFlags = 0;
    initOutput();
    if (fx) {
        audio::setConfig(audio::Config::FloatDsp, 1);
        // Floating-point channels when the layer can make one.
        const audio::Handle test = audio::streamCreate(44100, 2, audio::kSampleFloat,
                                                       [](float*, int) { return 0; });
        // The probe stream only tests whether the layer accepts float samples; it is freed at
        // once, and only its success sets the flag.
        if (test) {
            audio::streamFree(test);
            channelFlags = audio::kSampleFloat;
        }
    }
    libraryStarted = true;
    audio::setConfig(audio::Config::NetPlaylist, 1);
    audio::setConfig(audio::Config::NetPrebuf, 25);
    loadPlugins();
}

bool AudioLibrary::started() {
    std::lock_guard lock(startMutex);
    return libraryStarted;
}

quint32 AudioLibrary::extraFlags() { return channelFlags; }
void AudioLibrary::setExtraFlags(quint32 flags) { channelFlags = flags; }

// The extra channel flags are left as they are here; the next start resets them.
void AudioLibrary::stop() {
    std::lock_guard lock(startMutex);
    if (!libraryStarted)
        return;
    audio::free();
    libraryStarted = false;
    pluginPatterns.clear();
    audioPatterns.clear();
}

QString ErrorText(int code) { return QString::fromStdString(audio::errorText(code)); }

QString PluginPatterns() { return pluginPatterns; }
QString AudioPatterns() { return audioPatterns; }

} // namespace korvex
