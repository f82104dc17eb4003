/*
 * Turns M3U lines into entries: parseM3uBody walks the lines through parseM3uEntry, which pairs
 * each "#EXTINF:" line with its path line and resolves the path with resolveM3uEntry. Title and
 * duration come from the "#EXTINF:" text or, failing that, from displayTitle and fileDuration.
 * Every disk check and tag read goes through the M3UEnvironment callbacks, so an environment whose
 * callbacks are empty resolves nothing and reads no tags. relativeM3uPath works the other way when
 * a list is written, turning paths inside the list's folder into relative text.
 */
#include "playlists/m3u_parse.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <filesystem>

namespace korvex {

namespace {

const QString kExtInf = QStringLiteral("#EXTINF:");

QString withSlashes(QString s) {
    s.replace(u'\\', u'/');
    return s;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "D:" of "D:/music/a.mp3" (or "D:\..."), empty for paths without a drive letter.
QString driveOf(const QString& path) {
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == u':' &&
        (path.size() == 2 || path[2] == u'/' || path[2] == u'\\'))
        return path.left(2);
    return {};
}

// A cheap test for what QDir::cleanPath might change: doubled slashes, "." or ".." segments (and
// any part starting with a dot), a leading dot or a trailing slash.
bool needsCleaning(const QString& path) {
    return path.contains(QLatin1String("//")) || path.contains(QLatin1String("/.")) ||
           path.startsWith(u'.') || path.endsWith(u'/');
}

// Example: "D:/music" and "a.mp3" give "D:/music/a.mp3" with no clean-up; "D:/music" and
// "../a.mp3" are cleaned to "D:/a.mp3".
QString joinPath(const QString& folder, const QString& relative) {
    const QString joined = folder.isEmpty()        ? relative
                           : folder.endsWith(u'/') ? folder + relative
                                                   : folder + u'/' + relative;
    // Long lists resolve thousands of plain names: only paths with "." parts or doubled
    // separators need the full clean-up.
    return needsCleaning(joined) ? QDir::cleanPath(joined) : joined;
}

// The folder of a file path with "/" separators ("." for a bare name, "/" for the root).
QString folderOf(const QString& file) {
    const qsizetype cut = file.lastIndexOf(u'/');
    if (cut < 0)
        return QStringLiteral(".");
    return cut == 0 ? QStringLiteral("/") : file.left(cut);
}

// "file:///D:/Music/My%20Song.mp3" -> "D:/Music/My Song.mp3"; "file://host/share/a" -> UNC.
QString fileUrlToPath(const QString& url) {
    QString rest = url.mid(5); // after "file:"
    if (rest.startsWith(QLatin1String("//"))) {
        rest = rest.mid(2);
        if (rest.startsWith(QLatin1String("localhost/"), Qt::CaseInsensitive))
            rest = rest.mid(9);
        else if (!rest.startsWith(u'/'))
            rest = QStringLiteral("//") + rest; // a host: network share
    }
    // Decoding works on the UTF-8 bytes, so "%C3%A9" becomes one character.
    rest = QUrl::fromPercentEncoding(rest.toUtf8());
    if (rest.size() >= 3 && rest[0] == u'/' && !driveOf(rest.mid(1)).isEmpty())
        rest = rest.mid(1);
    return rest;
}

QString fileName(const QString& path) {
    // Either separator counts; with neither, cut is -1 and the whole path is the name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString withoutLastExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot > 0 keeps a name that starts with its only dot, such as ".hidden", whole.
    return dot > 0 ? name.left(dot) : name;
}

// Streams and environments without a tag reader get "0", as do files whose tags could not be read.
QString fileDuration(const QString& path, const M3UEnvironment& env) {
    if (isHttpAddress(path) || !env.readInfo)
        return QStringLiteral("0");
    const TrackInfo info = env.readInfo(path);
    return info.loaded ? QString::number(info.duration) : QStringLiteral("0");
}

// The duration text of an "#EXTINF:" body as a whole number. Extended lists put attributes
// after the duration ("-1 tvg-name=\"x\""); the leading number still counts there.
bool extInfDuration(const QString& text, int& seconds) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    seconds = trimmed.toInt(&ok);
    if (ok)
        return true;
    // Example: "-1 tvg-name=\"x\"" fails as a whole number, so the text before the first space,
    // "-1", is taken because an "=" follows it.
    const qsizetype space = trimmed.indexOf(u' ');
    if (space > 0 && trimmed.indexOf(u'=', space) > space)
        seconds = trimmed.left(space).toInt(&ok);
    return ok;
}

// The comma that ends the duration part; commas inside quoted attribute values do not count.
qsizetype titleComma(const QString& body) {
    // Example: in -1 tvg-name="a,b",Song the comma inside the quotes is passed over and the one
    // before "Song" is returned.
    bool quoted = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == u'"')
            quoted = !quoted;
        else if (body[i] == u',' && !quoted)
            return i;
    }
    return -1;
}

// Blank lines and every directive except "#EXTINF:" carry no entry.
bool isSkippedLine(const QString& trimmed) {
    return trimmed.isEmpty() || (trimmed.startsWith(u'#') && !trimmed.startsWith(kExtInf));
}

} // namespace

// The error_code overload reports failures as false instead of throwing, and the UTF-16 path keeps
// non-ASCII names intact.
M3UEnvironment M3UEnvironment::local(ReadTrackInfo readInfo) {
    M3UEnvironment env;
    env.fileExists = [](const QString& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::path(path.toStdU16String()),
                                                error);
    };
    env.readInfo = std::move(readInfo);
    env.driveRoot = [](const QString& path) { return QStorageInfo(path).rootPath(); };
    return env;
}

bool isHttpAddress(const QString& text) {
    return text.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

bool isForeignAddress(const QString& text) {
    // colon < 2 rules out text with no colon, text starting with a colon and a one-letter drive
    // such as "D:".
    const qsizetype colon = text.indexOf(u':');
    if (colon < 2) // none, or a drive letter ("D:")
        return false;
    // The scheme, or a protocol name with its options ("subfile,,0,9,").
    const QString scheme = text.left(colon).section(u',', 0, 0).toLower();
    if (scheme.isEmpty() || !scheme[0].isLetter())
        return false;
    for (const QChar c : scheme)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'.' && c != u'-')
            return false;
    // file: URLs and http addresses are handled by resolveM3uEntry, so they do not count as
    // foreign.
    if (scheme == u"file" || scheme.startsWith(QLatin1String("http")))
        return false;
    if (text.mid(colon + 1).startsWith(QLatin1String("//")))
        return true; // "smb://", "ftp://", "sftp://" …
    // The decoder's protocols that take no "//": a file called "Live: 1999.mp3" stays a file.
    static const QStringList protocols = {
        QStringLiteral("async"), QStringLiteral("bluray"), QStringLiteral("cache"), QStringLiteral("concat"),
        QStringLiteral("concatf"), QStringLiteral("crypto"), QStringLiteral("data"), QStringLiteral("fd"),
        QStringLiteral("hls"), QStringLiteral("ipfs"), QStringLiteral("ipns"), QStringLiteral("pipe"),
        QStringLiteral("subfile"), QStringLiteral("tee"), QStringLiteral("unix"), QStringLiteral("javascript"),
        QStringLiteral("mailto")};
    return protocols.contains(scheme);
}

QString resolveM3uEntry(const QString& m3uPath, const QString& entry, const M3UEnvironment& env) {
    QString text = entry.trimmed();
    if (text.isEmpty())
        return {};
    // The order matters: http addresses pass through unchecked, other schemes give nothing, file:
    // URLs become paths, and only what remains is looked up on disk.
    if (isHttpAddress(text))
        return text;
    if (isForeignAddress(text))
        return {};
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        text = fileUrlToPath(text);
        if (text.isEmpty())
            return {};
    }
    // A candidate counts only when the environment can check it, the file exists and, if an
    // isMedia filter is set, that filter accepts it.
    const auto exists = [&env](const QString& p) {
        return !p.isEmpty() && env.fileExists && env.fileExists(p) && (!env.isMedia || env.isMedia(p));
    };
    // A single leading backslash stands for the root of the list's drive; a leading "\\" starts a
    // network share and is handled as a "//" path below.
    const bool backslashRooted = text.startsWith(u'\\') && !text.startsWith(QLatin1String("\\\\"));
    const QString path = withSlashes(text);

    // Without a list file, only the text as written and its slashed form can be tried.
    if (m3uPath.isEmpty()) {
        if (exists(text))
            return text;
        return path != text && exists(path) ? path : QString();
    }

    const QString list = withSlashes(m3uPath);
    const QString listDir = folderOf(list);
    const QString listDrive = driveOf(list);
    const QString entryDrive = driveOf(path);

    // A relative entry belongs to the list's folder.
    if (entryDrive.isEmpty() && !path.startsWith(u'/')) {
        // Example: list "/home/u/lists/a.m3u" and entry "Pop\a.mp3" try "/home/u/lists/Pop/a.mp3"
        // first, then the text as given, relative to the working directory.
        const QString beside = joinPath(listDir, path);
        if (exists(beside))
            return beside;
        return exists(text) ? text : QString();
    }
    if (path.startsWith(QLatin1String("//")))
        return exists(path) ? path : QString();

    QStringList candidates;
    // The rooted part of the entry, tried on the list's own volume when drive letters mean
    // nothing here (a list written on another system, or its drive mounted elsewhere).
    const QString rooted = entryDrive.isEmpty() ? path : path.mid(2);
    // Example: list "D:/Lists/a.m3u" and entry "\Music\a.mp3" give the rooted candidate
    // "D:/Music/a.mp3" only.
    if (backslashRooted && !listDrive.isEmpty()) {
        candidates << listDrive + path;
    } else {
        candidates << path;
        // Example: list "/home/u/lists/a.m3u" and entry "D:\Music\Pop\a.mp3" add, after
        // "D:/Music/Pop/a.mp3", the volume root of the list's folder joined with "Music/Pop/a.mp3"
        // (unless that root is "/"), then "/home/u/lists/Music/Pop/a.mp3",
        // "/home/u/Music/Pop/a.mp3" and "/home/Music/Pop/a.mp3"; the climb stops at the top-level
        // folder.
        if (listDrive.isEmpty()) {
            if (env.driveRoot) {
                const QString root = env.driveRoot(listDir);
                if (!root.isEmpty() && root != QLatin1String("/"))
                    candidates << joinPath(root, rooted.mid(1));
            }
            QString folder = listDir;
            for (;;) {
                candidates << joinPath(folder, rooted.mid(1));
                const qsizetype cut = folder.lastIndexOf(u'/');
                if (cut <= 0)
                    break;
                folder = folder.left(cut);
            }
        }
    }
    // Last resort: the tail of the entry beside the list ("D:\Music\Pop\a.mp3" -> "Pop/a.mp3").
    const QStringList parts = rooted.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype keep = parts.size() - 1; keep >= 1; --keep)
        candidates << joinPath(listDir, parts.mid(parts.size() - keep).join(u'/'));

    // Duplicates go first so that no path is checked twice; the first candidate that exists wins,
    // in the order built above.
    candidates.removeDuplicates();
    for (const QString& candidate : std::as_const(candidates))
        if (exists(candidate))
            return candidate;
    return {};
}

QString displayTitle(const QString& path, int maxLengthArtist, const M3UEnvironment& env) {
    if (isHttpAddress(path))
        return path;
    // Without a tag reader, info stays not loaded and the title is the bare file name with its
    // extension.
    const TrackInfo info = env.readInfo ? env.readInfo(path) : TrackInfo{};
    const QString name = fileName(path);
    if (!info.loaded)
        return name;
    if (info.tagExists())
        return info.artist.left(std::max(0, maxLengthArtist)) + QStringLiteral(" - ") + info.title;
    return withoutLastExtension(name);
}

bool parseM3uEntry(const QStringList& lines, int pos, const QString& m3uPath, int maxLengthArtist,
                   const M3UEnvironment& env, M3UEntry& entry, int& next) {
    const int count = static_cast<int>(lines.size());
    // A position outside the lines ends the walk, because next = -1 stops parseM3uBody.
    if (pos < 0 || pos >= count) {
        next = -1;
        return false;
    }
    const QString line = lines[pos].trimmed();
    if (isSkippedLine(line)) {
        next = pos + 1;
        return false;
    }
    // A bare path line is an entry of its own, and its title and duration come from the file.
    if (!line.startsWith(u'#')) {
        next = pos + 1;
        const QString path = resolveM3uEntry(m3uPath, line, env);
        if (path.isEmpty())
            return false;
        entry = {path, displayTitle(path, maxLengthArtist, env), fileDuration(path, env)};
        return true;
    }

    // "#EXTINF:" line: its path is the next line that is not blank and not another directive
    // (players put "#EXTVLCOPT:" or "#EXTGRP:" lines between the two).
    int target = pos + 1;
    while (target < count && isSkippedLine(lines[target].trimmed()))
        ++target;
    // An "#EXTINF:" line with no path after it ends the body.
    if (target >= count) {
        next = -1;
        return false;
    }
    // With two "#EXTINF:" lines in a row, the first is dropped and the walk resumes at the second,
    // so that one can pair with the next path.
    if (lines[target].trimmed().startsWith(kExtInf)) {
        next = target;
        return false;
    }
    // The path line is consumed even when it does not resolve, so the walk moves past it.
    next = target + 1;
    const QString path = resolveM3uEntry(m3uPath, lines[target], env);
    if (path.isEmpty())
        return false;

    const QString body = line.mid(kExtInf.size());
    const qsizetype comma = titleComma(body);
    const QString durationText = comma < 0 ? body : body.left(comma);
    QString title = comma < 0 ? QString() : body.mid(comma + 1).trimmed();
    int seconds = 0;
    // The "#EXTINF:" text is used only when its duration parses and a title follows the comma;
    // otherwise the tags are read as for a bare path.
    if (extInfDuration(durationText, seconds) && !title.isEmpty()) {
        const qsizetype dash = title.indexOf(QLatin1String(" - "));
        const int keep = std::max(0, maxLengthArtist);
        // Only an artist part longer than the limit is cut at the first " - ": with a limit of 20,
        // "Very Long Artist Name Here - Song" becomes "Very Long Artist Nam - Song", while "Band -
        // Song" stays as it is.
        if (dash >= 0 && dash + 1 > keep)
            title = title.left(keep) + title.mid(dash);
        entry = {path, title, QString::number(seconds)};
    } else {
        entry = {path, displayTitle(path, maxLengthArtist, env), fileDuration(path, env)};
    }
    return true;
}

// Each call sets next to a later position or to -1, so the walk always moves forward and ends when
// next is -1.
QList<M3UEntry> parseM3uBody(const QStringList& lines, const QString& m3uPath, int maxLengthArtist,
                             const M3UEnvironment& env) {
    QList<M3UEntry> entries;
    M3UEntry entry;
    int pos = 0;
    while (pos >= 0) {
        int next = -1;
        if (parseM3uEntry(lines, pos, m3uPath, maxLengthArtist, env, entry, next))
            entries.append(entry);
        pos = next;
    }
    return entries;
}

QString relativeM3uPath(const QString& m3uPath, const QString& path) {
    // Streams, and lists without a file name, keep the path as written.
    if (isHttpAddress(path) || m3uPath.isEmpty())
        return path;
    QString folder = folderOf(withSlashes(m3uPath));
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString slashed = withSlashes(path);
    // Drive-letter paths compare without case, as their file systems do.
    const Qt::CaseSensitivity cs =
        driveOf(folder).isEmpty() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The size check keeps a path equal to the folder itself from becoming empty text. Example:
    // list "D:/Lists/a.m3u" and path "d:\lists\Sub\x.mp3" give "Sub/x.mp3"; a path outside the
    // folder is returned unchanged, backslashes and all.
    if (slashed.startsWith(folder, cs) && slashed.size() > folder.size())
        return slashed.mid(folder.size());
    return path;
}

} // namespace korvex
