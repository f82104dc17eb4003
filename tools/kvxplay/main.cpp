// kvxplay: plays files and addresses through the player to a chosen output.
// Prints "title: …" on each title change and "end" at each end of an item.
#include "core/program_form.h"
#include "engine/audio/audio.h"
#include "engine/audio/loudness_meter.h"
#include "library/replay_gain_tags.h"
#include "engine/audio_library.h"
#include "engine/shaped_stream_player.h"
#include "engine/equalizer/shaping_options.h"
#include "radio/recorder/recorder.h"
#include "radio/recorder/recording_names.h"

#include <QDir>
#include <QFile>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

using namespace korvex;

namespace {
// Plays the items given on the command line one after another through a ShapedStreamPlayer; with
// --analyze it only measures their loudness. main checks every option before it builds the player.
// It chooses the output through an environment variable and the mixing rate through
// AudioLibrary::rateSetting, both before the player exists. It then drives playback from the Qt
// event loop: playNext opens the next item, and the player's ready, ended and titleChanged signals
// report failures, move on through the list and restart the recording for each title. The lambdas
// share next, failures, opening and gains by reference, all locals of main that outlive the loop.
void out(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // The flush after every line lets a program reading the pipe see each title and end as it
    // happens, not when a buffer fills.
    std::fflush(stdout);
}
void err(const QString& line) {
    std::fputs((QStringLiteral("kvxplay: ") + line).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}
QString dbText(double v, int width) {
    // Any non-finite value, NaN included, prints as "-inf" right-aligned in the same width; for
    // example v = -14.237 with width 7 gives " -14.24", so the columns line up.
    return std::isfinite(v) ? QStringLiteral("%1").arg(v, width, 'f', 2) : QStringLiteral("%1").arg(QStringLiteral("-inf"), width);
}

QString loudnessLine(const audio::LoudnessResult& r, const QString& name) {
    // truePeak is linear, so it is turned into dB here, while the loudness and range fields are
    // already in LUFS and LU.
    return dbText(r.integratedLufs, 7) + QStringLiteral(" LUFS ") + dbText(r.rangeLu, 6) + QStringLiteral(" LU ") +
           dbText(audio::linearToDb(r.truePeak), 7) + QStringLiteral(" dBTP  ") + name;
}

// --analyze: one line per file, then the files as one album. 1 when a file could not be read.
int analyze(const QStringList& files) {
    // The same meter measures every file, and album() is read from it after the loop.
    audio::LoudnessMeter meter;
    int failures = 0;
    for (const QString& file : files) {
        const audio::LoudnessResult r = meter.measure(QFile::encodeName(file).toStdString());
        // A file that cannot be read is reported and counted, and the loop goes on with the
        // remaining files.
        if (!r.ok) {
            err(QStringLiteral("cannot analyse ") + file + QStringLiteral(": ") +
                QString::fromStdString(audio::errorText(r.error)));
            ++failures;
            continue;
        }
        out(loudnessLine(r, file));
    }
    const audio::LoudnessResult album = meter.album();
    // The album line is left out whenever album() does not report ok.
    if (album.ok)
        out(loudnessLine(album, QStringLiteral("album")));
    // The exit code is 1 when any file failed, even though the other files' lines were printed.
    return failures ? 1 : 0;
}

// The values --normalize plays by: a file's tags, else a measurement; untagged files are
// measured together as one album, as a library's analysis does with an album's files.
std::map<QString, audio::GainInfo> gainsForItems(const QStringList& items) {
    std::map<QString, audio::GainInfo> gains;
    audio::LoudnessMeter meter;
    QStringList measured;
    for (const QString& item : items) {
        // Addresses get no entry at all, so gainLookup hands them a default GainInfo.
        if (item.contains(QLatin1String("://")))
            continue;
        audio::GainInfo g = readReplayGain(item);
        // Tags take precedence: a file is measured only when readReplayGain finds nothing in it.
        if (!g.any()) {
            const audio::LoudnessResult r = meter.measure(QFile::encodeName(item).toStdString());
            if (r.ok && std::isfinite(r.integratedLufs)) {
                // The gain is the distance from the reference to the measured loudness, so a file
                // measuring 3 LU louder than kReplayGainReferenceLufs gets a track gain of -3 dB.
                g.trackGainDb = audio::kReplayGainReferenceLufs - r.integratedLufs;
                g.trackPeak = r.truePeak;
                measured << item;
            }
        }
        // Every local file gets an entry, including one with neither tags nor a usable
        // measurement, in which case any() stays false.
        gains[item] = g;
    }
    const audio::LoudnessResult album = meter.album();
    // Only measured files receive the album values, all of them the same gain and peak. Files with
    // tags keep whatever album values their tags carry.
    if (album.ok && std::isfinite(album.integratedLufs))
        for (const QString& item : measured) {
            gains[item].albumGainDb = audio::kReplayGainReferenceLufs - album.integratedLufs;
            gains[item].albumPeak = album.truePeak;
        }
    return gains;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvxplay"));
    // Installed: the plug-ins and presets are found through the user's data folder.
    QString folderError;
    // This runs before the options are parsed, and a failure here ends the program with 1 rather
    // than 2.
    if (!prepareProgramFolder(&folderError)) {
        err(folderError);
        return 1;
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays files and stream addresses through the Korvex engine."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("items"), QStringLiteral("Files or addresses, played in turn."));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("pulse (default), pulse:SINK, null, null:fast or wav:FILE."), QStringLiteral("output"));
    const QCommandLineOption seconds(QStringList{QStringLiteral("s"), QStringLiteral("seconds")},
        QStringLiteral("Stop after this many seconds."), QStringLiteral("seconds"));
    const QCommandLineOption volume(QStringList{QStringLiteral("v"), QStringLiteral("volume")},
        QStringLiteral("Volume 0..100 (default 100)."), QStringLiteral("percent"), QStringLiteral("100"));
    const QCommandLineOption pan(QStringList{QStringLiteral("p"), QStringLiteral("pan")},
        QStringLiteral("Balance -1 (left) .. 1 (right)."), QStringLiteral("pan"), QStringLiteral("0"));
    const QCommandLineOption rate(QStringLiteral("rate"),
        QStringLiteral("Mixing rate in Hz. Default: 44100, or the device's own rate when higher; with "
                       "the null output, which nobody hears, the first file's own rate, so nothing is "
                       "resampled."),
        QStringLiteral("hz"));
    const QCommandLineOption decodeOnly(QStringLiteral("decode-only"),
        QStringLiteral("Decode as fast as possible, no sound (benchmarks)."));
    const QCommandLineOption record(QStringLiteral("record"),
        QStringLiteral("Record what plays, one file per stream title: wav or mp3."), QStringLiteral("format"));
    const QCommandLineOption recordDir(QStringLiteral("record-dir"),
        QStringLiteral("Folder of the recordings (default: the current folder)."), QStringLiteral("folder"),
        QStringLiteral("."));
    const QCommandLineOption normalize(QStringLiteral("normalize"),
        QStringLiteral("Loudness normalisation: off (default), track or album. Gains come from the "
                       "files' ReplayGain tags, else from measuring them."), QStringLiteral("mode"),
        QStringLiteral("off"));
    const QCommandLineOption target(QStringLiteral("target"),
        QStringLiteral("Target loudness of --normalize in LUFS (default -18)."), QStringLiteral("lufs"),
        QStringLiteral("-18"));
    const QCommandLineOption preamp(QStringLiteral("preamp"),
        QStringLiteral("Pre-amplification of --normalize in dB (default 0)."), QStringLiteral("db"),
        QStringLiteral("0"));
    const QCommandLineOption noClipGuard(QStringLiteral("allow-clipping"),
        QStringLiteral("Apply --normalize's gain even where it takes a peak above full scale."));
    const QCommandLineOption analyzeOption(QStringLiteral("analyze"),
        QStringLiteral("Measure the files instead of playing them: integrated loudness (LUFS), loudness "
                       "range (LU) and true peak (dBTP), one line each, then the files as one album."));
    parser.addOptions({output, seconds, volume, pan, rate, decodeOnly, record, recordDir, normalize, target,
                       preamp, noClipGuard, analyzeOption});
    addShapingOptions(parser);
    // process() prints help or an error for unknown options and exits the program itself.
    parser.process(app);

    ShapingOptions shaping;
    QString shapingError;
    // Exit code 2 marks a bad option here and below, and 1 marks a runtime failure.
    if (!readShapingOptions(parser, shaping, &shapingError)) {
        err(shapingError);
        return 2;
    }
    // -1 means no recording. recordTitle tests this before doing anything.
    int recordKind = -1;
    if (parser.isSet(record)) {
        const QString format = parser.value(record).toLower();
        if (format != QLatin1String("wav") && format != QLatin1String("mp3")) {
            err(QStringLiteral("--record takes wav or mp3"));
            return 2;
        }
        recordKind = format == QLatin1String("wav") ? Recorder::AcmWav : Recorder::Mp3;
    }
    // The path is resolved even without --record, but the folder is created only when recording is
    // on. The default "." becomes the absolute current folder.
    const QString recordFolder = QDir(parser.value(recordDir)).absolutePath();
    if (recordKind >= 0 && !QDir().mkpath(recordFolder)) {
        err(QStringLiteral("cannot create the folder ") + recordFolder);
        return 2;
    }

    const QStringList items = parser.positionalArguments();
    if (items.isEmpty()) {
        err(QStringLiteral("nothing to play (see --help)"));
        return 2;
    }
    // --analyze returns here, so the playback options below are not even checked.
    if (parser.isSet(analyzeOption))
        return analyze(items);
    // ok is reused as the success flag of each number conversion that follows.
    bool ok = true;
    audio::NormalizeSettings normalizeSettings;
    {
        const QString mode = parser.value(normalize).toLower();
        if (mode == QLatin1String("track"))
            normalizeSettings.mode = audio::NormalizeMode::Track;
        else if (mode == QLatin1String("album"))
            normalizeSettings.mode = audio::NormalizeMode::Album;
        else if (mode != QLatin1String("off")) {
            err(QStringLiteral("--normalize takes off, track or album"));
            return 2;
        }
        normalizeSettings.targetLufs = parser.value(target).toDouble(&ok);
        if (!ok || normalizeSettings.targetLufs < -40 || normalizeSettings.targetLufs > 0) {
            err(QStringLiteral("--target takes -40..0 LUFS"));
            return 2;
        }
        normalizeSettings.preampDb = parser.value(preamp).toDouble(&ok);
        if (!ok || std::abs(normalizeSettings.preampDb) > 20) {
            err(QStringLiteral("--preamp takes -20..20 dB"));
            return 2;
        }
        // The clip guard is on unless --allow-clipping is given.
        normalizeSettings.preventClipping = !parser.isSet(noClipGuard);
    }
    const int vol = parser.value(volume).toInt(&ok);
    if (!ok || vol < 0 || vol > 100) {
        err(QStringLiteral("--volume takes 0..100"));
        return 2;
    }
    const float balance = parser.value(pan).toFloat(&ok);
    if (!ok || balance < -1.0f || balance > 1.0f) {
        err(QStringLiteral("--pan takes -1..1"));
        return 2;
    }
    // -1 means no time limit. 0 is accepted and schedules an immediate stop.
    double limit = -1;
    if (parser.isSet(seconds)) {
        limit = parser.value(seconds).toDouble(&ok);
        if (!ok || limit < 0) {
            err(QStringLiteral("--seconds takes a number of seconds"));
            return 2;
        }
    }
    // The output is passed through the environment before the player is created. --decode-only
    // wins over -o when both are given.
    if (parser.isSet(decodeOnly))
        qputenv("KORVEX_AUDIO_OUTPUT", "null:fast");
    else if (parser.isSet(output))
        qputenv("KORVEX_AUDIO_OUTPUT", parser.value(output).toUtf8());
    if (parser.isSet(rate)) {
        const int hz = parser.value(rate).toInt(&ok);
        if (!ok || hz < 8000 || hz > 384000) {
            err(QStringLiteral("--rate takes 8000..384000"));
            return 2;
        }
        AudioLibrary::rateSetting = hz;
    } else {
        // Nothing is heard from the null output: mixing at the source's own rate spares the
        // resampler, as a decoder writing to nothing would.
        const std::string where = audio::effectiveOutput(std::string());
        if (where == "null" || where == "null:fast")
            AudioLibrary::rateSetting = audio::fileSampleRate(QFile::encodeName(items.first()).toStdString());
    }

    ShapedStreamPlayer player;
    // A start failure is only visible after construction. Carriage returns are replaced so the
    // message stays on one line.
    if (!StreamPlayer::startError().isEmpty()) {
        err(QStringLiteral("no sound: ") + QString(StreamPlayer::startError()).replace(u'\r', u' '));
        return 1;
    }
    player.setVolume(vol);
    std::map<QString, audio::GainInfo> gains;
    // Files without tags are decoded for measurement before the first item plays, which delays the
    // start.
    if (normalizeSettings.mode != audio::NormalizeMode::Off)
        gains = gainsForItems(items);
    player.setNormalizeSettings(normalizeSettings);
    // The lookup holds gains by reference. That map lives in main until after player.reset(), and
    // a name with no entry gets a default GainInfo.
    player.gainLookup = [&gains](const QString& name) {
        const auto it = gains.find(name);
        return it == gains.end() ? audio::GainInfo{} : it->second;
    };

    Equalizer eq(&player);
    PlayerEffects fx(&player);
    // Shaping errors found only at this point still count as bad options and exit with 2.
    if (!applyShapingOptions(shaping, eq, fx, &shapingError)) {
        err(shapingError);
        return 2;
    }
    // Each item opens a new channel, so the equalizer and effects are applied again after every
    // open.
    player.afterOpen = [&] {
        eq.applyToChannel();
        fx.applyToChannel();
    };

    // Recording: a file named after each stream title, the next one opened at every title
    // change; an address shown as the title (no title sent) pauses the recording.
    Recorder recorder;
    QObject::connect(&recorder, &Recorder::recorderMessage, [&](const QString& text) {
        // Line breaks in a recorder message are joined with ": " so the message fits on one stderr
        // line.
        err(QString(text).replace(QLatin1String("\r\n"), QLatin1String(": ")));
    });
    auto recordTitle = [&] {
        if (recordKind < 0)
            return;
        // Any running recording is stopped first, so each title gets its own file. A new one
        // starts only when the title is not an address, status() is 1 and there is a channel.
        recorder.stop();
        if (titleIsAddress(player.title) || player.status() != 1 || player.channel == 0)
            return;
        const QString file = titleRecordingPath(recordFolder, player.title, recordKind);
        if (recorder.recordChannel(player, file, recordKind))
            out(QStringLiteral("recording: ") + file);
    };

    // next is advanced before play(), so an item that fails is never tried again.
    int next = 0;
    int failures = 0;
    QString opening;  // an address or module still opening on the player's worker
    // Items that fail at once are skipped in the loop. An item opening on the worker returns and
    // waits for ready. For example, with a missing file followed by a good one, the first counts
    // one failure, the second plays, and after its end the loop exits with 1.
    std::function<void()> playNext = [&] {
        while (next < items.size()) {
            const QString item = items.at(next++);
            player.play(item);
            if (player.opening()) {
                opening = item;
                return;
            }
            if (player.channel != 0)
                return;
            err(QStringLiteral("cannot play ") + item + QStringLiteral(": ") + ErrorText(player.openError()));
            ++failures;
        }
        // Reached only once the list is used up. The exit code is 1 when any item could not be
        // played.
        QCoreApplication::exit(failures ? 1 : 0);
    };
    QObject::connect(&player, &StreamPlayer::titleChanged, [&](quint64) {
        out(QStringLiteral("title: ") + player.title);
        // Every title change is printed and rolls the recording over to a new file.
        recordTitle();
    });
    QObject::connect(&player, &StreamPlayer::started, [&](quint64) {
        // started begins a recording only when a title change has not already started one.
        if (!recorder.recording())
            recordTitle();
    });
    QObject::connect(&player, &StreamPlayer::ready, [&](quint64) {
        // The pan is set on every ready, whether the open was immediate or deferred.
        player.setChannelPan(balance);
        if (opening.isEmpty())
            return;
        // std::exchange clears opening, so a later ready is not taken for the same item again.
        const QString item = std::exchange(opening, QString());
        if (player.channel == 0) {
            err(QStringLiteral("cannot play ") + item + QStringLiteral(": ") + ErrorText(player.openError()));
            ++failures;
            // The next item is scheduled through the event loop rather than called from inside the
            // signal handler.
            QTimer::singleShot(0, &app, playNext);
        }
    });
    QObject::connect(&player, &StreamPlayer::ended, [&](quint64) {
        out(QStringLiteral("end"));
        // Deferring playNext lets the player finish handling its end of item before the next
        // play() call.
        QTimer::singleShot(0, &app, playNext);
    });
    if (limit >= 0)
        QTimer::singleShot(static_cast<int>(limit * 1000), &app, [&] {
            player.stop();
            QCoreApplication::exit(0);
        });
    QTimer::singleShot(0, &app, playNext);
    const int rc = QCoreApplication::exec();
    // After the loop the recorder is stopped first and pending events are processed; only then are
    // the player and the audio library shut down.
    recorder.stop();
    QCoreApplication::processEvents();
    player.reset();
    AudioLibrary::stop();
    return rc;
}
