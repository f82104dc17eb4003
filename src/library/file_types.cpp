/*
 * Builds the media file-type pattern lists from built-in text plus decoder plug-in patterns, saves
 * and loads them as a three-line text file, and tests a name by finding its extension anywhere in
 * one list, so each list's exact text decides the result.
 */
#include "library/file_types.h"

#include "core/text_file.h"

namespace korvex {
namespace {
// The built-in lists, character for character: ";" and " " both separate, and the tests are
// substring searches over exactly this text.
const QString kAudioBuiltIn =
    QStringLiteral("*.mp3;*.mp2;*.mp1;*.ogg;*.wav;*.aiff *.mo3;*.xm;*.mod;*.s3m;*.it;*.mtm;*.umx ");
const QString kVideoBuiltIn =
    QStringLiteral("*.mkv;*.avi;*.mpg;*.wmv;*.fly;*.flv;*.m4v;*.mp4;*.mov;*.3gp");
} // namespace

QString joinPluginPatterns(const QStringList& pluginExtensionLists) {
    QString out;
    for (const QString& list : pluginExtensionLists)
        out += u';' + list;
    return out;
}

FileTypePatterns FileTypePatterns::fromPluginPatterns(const QString& pluginPatterns) {
    FileTypePatterns p;
    p.audio = kAudioBuiltIn + pluginPatterns;
    p.video = kVideoBuiltIn;
    // kAudioBuiltIn ends with a space, so the video list starts as its own word, and the plug-in
    // patterns follow after another space.
    p.allMedia = kAudioBuiltIn + kVideoBuiltIn + u' ' + pluginPatterns;
    return p;
}

FileTypePatterns FileTypePatterns::build(const QStringList& pluginExtensionLists) {
    return fromPluginPatterns(joinPluginPatterns(pluginExtensionLists));
}

bool FileTypePatterns::load(const QString& path) {
    TextList list;
    if (!readTextFile(path, list) || list.lines.isEmpty())
        return false;
    // value() gives an empty string past the end, so a file with fewer than three lines empties
    // the missing lists.
    allMedia = list.lines.value(0);
    audio = list.lines.value(1);
    video = list.lines.value(2);
    return true;
}

bool FileTypePatterns::save(const QString& path) const {
    // The 8-bit file of the original is plain UTF-8 here (the system code page).
    return writeTextFile(path, QStringList{allMedia, audio, video}, TextEncoding::Utf8);
}

QString fileExtension(const QString& nameOrPath) {
    const qsizetype slash = std::max(nameOrPath.lastIndexOf(u'/'), nameOrPath.lastIndexOf(u'\\'));
    const qsizetype dot = nameOrPath.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: "dir.x/file" gives empty, "a/b.MP3"
    // gives ".MP3".
    if (dot < 0 || dot < slash)
        return {};
    return nameOrPath.mid(dot);
}

bool hasPatternExtension(const QString& nameOrPath, const QString& patterns) {
    if (nameOrPath.trimmed().isEmpty())
        return false;
    const QString ext = fileExtension(nameOrPath);
    if (ext.isEmpty())
        return false;
    // Only the extension is lower-cased, not the patterns.
    return patterns.contains(ext.toLower());
}

} // namespace korvex
