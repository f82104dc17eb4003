/*
 * Makes and opens the update packages: zip archives whose first entry is a JSON manifest listing
 * every other file with its size, SHA-256 and executable flag. build walks a folder, hashes each
 * file and writes the manifest and the files into a QSaveFile through libarchive. readManifest
 * reads and validates only that first entry. unpack then streams each entry into the target
 * folder, refusing any file the manifest does not name or whose size or hash differ, and
 * verifyTree rehashes the unpacked files. Every failure passes through fail(), which sets the
 * caller's error text and logs it.
 */
#include "update/package.h"

#include "update/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace korvex::package {
namespace {

// Caps what readManifest allocates for the manifest before reading it, at 8 MiB.
constexpr qint64 kMaxManifestBytes = 8 * 1024 * 1024;

struct ArchiveReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct ArchiveWriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using ReadArchive = std::unique_ptr<archive, ArchiveReadDeleter>;

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    qCWarning(lcUpdate).noquote() << text;
    return false;
}

ReadArchive openRead(const QString& path, QString* error) {
    ReadArchive a(archive_read_new());
    archive_read_support_format_zip(a.get());
    // Only zip is enabled, and the last argument is the read block size, 64 KiB. On failure the
    // empty pointer returned has already freed the reader.
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK) {
        fail(error, QStringLiteral("cannot open the package: ") +
                        QString::fromLocal8Bit(archive_error_string(a.get())));
        return {};
    }
    return a;
}

QString entryPath(archive_entry* e) {
    const char* utf8 = archive_entry_pathname_utf8(e);
    // Prefers the UTF-8 name the archive records and falls back to the local 8-bit encoding when
    // it has none.
    return utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(e));
}

// Returns the 32-byte SHA-256 of the file and sets *size. When the file cannot be opened or read
// it returns an empty array and leaves *size alone.
QByteArray hashFile(const QString& path, qint64* size) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    *size = f.size();
    return h.result();
}

// libarchive writes through these into a QSaveFile, so a broken build leaves no half archive.
la_ssize_t writeToSaveFile(archive*, void* client, const void* buffer, size_t length) {
    auto* file = static_cast<QSaveFile*>(client);
    // Returns the number of bytes written, or -1 on a write error, which libarchive takes as a
    // failure.
    return file->write(static_cast<const char*>(buffer), static_cast<qint64>(length));
}

bool addHeader(archive* a, const QString& name, qint64 size, bool executable) {
    std::unique_ptr<archive_entry, EntryDeleter> e(archive_entry_new());
    archive_entry_set_pathname_utf8(e.get(), name.toUtf8().constData());
    archive_entry_set_size(e.get(), size);
    archive_entry_set_filetype(e.get(), AE_IFREG);
    // Every entry is a regular file with mode 0755 or 0644, whatever the source file's mode was.
    archive_entry_set_perm(e.get(), executable ? 0755 : 0644);
    return archive_write_header(a, e.get()) == ARCHIVE_OK;
}

bool addBytes(archive* a, const QString& name, const QByteArray& bytes) {
    return addHeader(a, name, bytes.size(), false) &&
           archive_write_data(a, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
}

// Block by block: a program file may be larger than is sensible to hold in memory.
bool addFile(archive* a, const QString& name, const QString& path, qint64 size, bool executable) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || !addHeader(a, name, size, executable))
        return false;
    QByteArray block(1 << 16, '\0');
    qint64 total = 0;
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        // Ends at end of file and succeeds only when the bytes read add up to the size hashed
        // earlier, so a file that changed length since then fails the build.
        if (n <= 0)
            return n == 0 && total == size;
        total += n;
        if (archive_write_data(a, block.constData(), static_cast<size_t>(n)) != n)
            return false;
    }
}

} // namespace

QString manifestName() {
    return QStringLiteral("korvex-package.json");
}

QString productName() {
    return QStringLiteral("Korvex");
}

QByteArray Manifest::toJson() const {
    QJsonArray list;
    for (const FileEntry& f : files)
        list.append(QJsonObject{{QStringLiteral("path"), f.path},
                                {QStringLiteral("sha256"), QString::fromLatin1(f.sha256.toHex())},
                                {QStringLiteral("size"), f.size},
                                {QStringLiteral("executable"), f.executable}});
    // The expiry is written in UTC ISO form, the form fromJson reads back.
    return QJsonDocument(QJsonObject{{QStringLiteral("product"), product},
                                     {QStringLiteral("version"), version.toString()},
                                     {QStringLiteral("expires"), expires.toUTC().toString(Qt::ISODate)},
                                     {QStringLiteral("files"), list}})
        .toJson(QJsonDocument::Indented);
}

std::optional<Manifest> Manifest::fromJson(const QByteArray& json, QString* error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Anything but a JSON object, including an array or bad syntax, is refused.
    if (!doc.isObject()) {
        fail(error, QStringLiteral("the package's manifest is not readable: ") + pe.errorString());
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    Manifest m;
    m.product = o.value(QStringLiteral("product")).toString();
    const auto version = ProgramVersion::parse(o.value(QStringLiteral("version")).toString());
    if (!version) {
        fail(error, QStringLiteral("the package names no version"));
        return std::nullopt;
    }
    m.version = *version;
    // An expiry that is missing or not in ISO 8601 gives an invalid date and refuses the manifest.
    m.expires = QDateTime::fromString(o.value(QStringLiteral("expires")).toString(), Qt::ISODate);
    if (!m.expires.isValid()) {
        fail(error, QStringLiteral("the package names no expiry"));
        return std::nullopt;
    }
    m.expires = m.expires.toUTC();
    QSet<QString> seen;
    for (const QJsonValue& v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        FileEntry e;
        e.path = f.value(QStringLiteral("path")).toString();
        e.sha256 = QByteArray::fromHex(f.value(QStringLiteral("sha256")).toString().toLatin1());
        // A missing or non-numeric size reads as -1 and is refused below.
        e.size = static_cast<qint64>(f.value(QStringLiteral("size")).toDouble(-1));
        e.executable = f.value(QStringLiteral("executable")).toBool();
        // Each entry needs a path that isSafeRelativePath accepts and that is not the manifest's
        // own name, a 32-byte hash, a size of zero or more and a path not seen before. One bad
        // entry refuses the whole manifest.
        if (!isSafeRelativePath(e.path) || e.path == manifestName() || e.sha256.size() != 32 ||
            e.size < 0 || seen.contains(e.path)) {
            fail(error, QStringLiteral("the package's manifest has a bad entry: ") + e.path);
            return std::nullopt;
        }
        seen.insert(e.path);
        m.files.append(e);
    }
    if (m.files.isEmpty()) {
        fail(error, QStringLiteral("the package's manifest names no files"));
        return std::nullopt;
    }
    return m;
}

// Refuses empty, absolute and backslash paths, control characters, and empty, "." or ".."
// segments: "bin/korvex" passes, while "a//b", "a/../b" and "/etc" fail.
bool isSafeRelativePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    for (const QString& part : path.split(u'/'))
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}

bool build(const QString& folder, const ProgramVersion& version, const QString& archivePath,
           QString* error, const QDateTime& expires) {
    Manifest m;
    m.product = productName();
    m.version = version;
    m.expires = expires.isValid() ? expires.toUTC()
                                  : QDateTime::currentDateTimeUtc().addDays(kDefaultValidDays);
    const QDir root(QFileInfo(folder).absoluteFilePath());
    // Regular files only, hidden ones included; symbolic links are left out both by the filter and
    // by the check below.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) {
        const QString file = it.next();
        if (!it.fileInfo().isSymLink())
            paths.append(root.relativeFilePath(file));
    }
    // Sorted so that the archive's order does not depend on the order of the directory walk.
    paths.sort();
    for (const QString& p : paths) {
        // A top-level file named like the manifest would clash with it, so the build stops.
        if (!isSafeRelativePath(p) || p == manifestName())
            return fail(error, QStringLiteral("cannot pack the file ") + p);
        FileEntry e;
        e.path = p;
        e.sha256 = hashFile(root.filePath(p), &e.size);
        if (e.sha256.isEmpty())
            return fail(error, QStringLiteral("cannot read ") + root.filePath(p));
        e.executable = QFileInfo(root.filePath(p)).isExecutable();
        m.files.append(e);
    }
    if (m.files.isEmpty())
        return fail(error, QStringLiteral("nothing to pack in ") + folder);

    // QSaveFile keeps the archive away from archivePath until commit(), and any early return
    // discards it.
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write ") + archivePath);
    // Declared after out, so on every return the writer is freed before the file it writes into.
    std::unique_ptr<archive, ArchiveWriteDeleter> a(archive_write_new());
    archive_write_set_format_zip(a.get());
    if (archive_write_open(a.get(), &out, nullptr, writeToSaveFile, nullptr) != ARCHIVE_OK)
        return fail(error, QStringLiteral("cannot start the archive"));
    // The manifest goes first because readManifest accepts only a package that starts with it.
    bool ok = addBytes(a.get(), manifestName(), m.toJson());
    for (const FileEntry& e : m.files) {
        if (!ok)
            break;
        ok = addFile(a.get(), e.path, root.filePath(e.path), e.size, e.executable);
    }
    ok = ok && archive_write_close(a.get()) == ARCHIVE_OK;
    if (!ok)
        return fail(error, QStringLiteral("cannot write the archive: ") +
                               QString::fromLocal8Bit(archive_error_string(a.get())));
    a.reset();
    // The archive appears at archivePath only at this point.
    return out.commit() || fail(error, QStringLiteral("cannot save ") + archivePath);
}

std::optional<Manifest> readManifest(const QString& archivePath, QString* error) {
    ReadArchive a = openRead(archivePath, error);
    if (!a)
        return std::nullopt;
    archive_entry* e = nullptr;
    // The first entry must be a regular file named as the manifest and no larger than
    // kMaxManifestBytes.
    if (archive_read_next_header(a.get(), &e) != ARCHIVE_OK || entryPath(e) != manifestName() ||
        archive_entry_filetype(e) != AE_IFREG || archive_entry_size(e) > kMaxManifestBytes) {
        fail(error, QStringLiteral("the package does not start with its manifest"));
        return std::nullopt;
    }
    QByteArray json(static_cast<qsizetype>(archive_entry_size(e)), '\0');
    // The whole manifest is read in one call, and a short read refuses the package.
    if (archive_read_data(a.get(), json.data(), static_cast<size_t>(json.size())) != json.size()) {
        fail(error, QStringLiteral("the package's manifest cannot be read"));
        return std::nullopt;
    }
    return Manifest::fromJson(json, error);
}

bool unpack(const QString& archivePath, const Manifest& manifest, const QString& target,
            const std::function<void(const QString&)>& onFile, QString* error) {
    // The target must not exist yet, so unpacked files can never mix with an earlier tree.
    if (QFileInfo::exists(target) || !QDir().mkpath(target))
        return fail(error, QStringLiteral("cannot create the folder ") + target);
    // Holds pointers into manifest.files, which stays unchanged for the whole call.
    QHash<QString, const FileEntry*> wanted;
    for (const FileEntry& f : manifest.files)
        wanted.insert(f.path, &f);
    ReadArchive a = openRead(archivePath, error);
    if (!a)
        return false;
    const QDir root(target);
    archive_entry* e = nullptr;
    bool first = true;
    int r = ARCHIVE_OK;
    QByteArray block(1 << 16, '\0');
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString path = entryPath(e);
        if (first) {
            first = false;
            // Only a manifest in first place is skipped; the manifest name found later is not in
            // wanted and is refused.
            if (path == manifestName())
                continue;
        }
        const auto found = wanted.constFind(path);
        if (found == wanted.constEnd())
            return fail(error, QStringLiteral("the package holds a file its manifest does not name: ") + path);
        const FileEntry& want = **found;
        // Erased on first use, so a path the archive holds twice fails as unnamed the second time.
        wanted.erase(found);
        // The header's type and size are checked before any byte is written.
        if (archive_entry_filetype(e) != AE_IFREG || archive_entry_size(e) != want.size)
            return fail(error, QStringLiteral("the package's entry is not the file its manifest names: ") + path);
        const QString file = root.filePath(path);
        if (!root.mkpath(QFileInfo(path).path()))
            return fail(error, QStringLiteral("cannot create the folder for ") + file);
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot write ") + file);
        QCryptographicHash h(QCryptographicHash::Sha256);
        qint64 total = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), block.data(), static_cast<size_t>(block.size()));
            if (n < 0)
                return fail(error, QStringLiteral("the package is damaged at ") + path);
            if (n == 0)
                break;
            total += n;
            // Stops as soon as the entry outgrows its manifest size, before the excess is written.
            if (total > want.size)
                return fail(error, QStringLiteral("a file of the package is larger than its manifest says: ") + path);
            h.addData(QByteArrayView(block.constData(), n));
            if (out.write(block.constData(), n) != n)
                return fail(error, QStringLiteral("cannot write ") + file);
        }
        // Size and hash are compared before commit, so a mismatching file is never saved under its
        // name.
        if (total != want.size || h.result() != want.sha256)
            return fail(error, QStringLiteral("a file of the package does not match its manifest: ") + path);
        if (!out.commit())
            return fail(error, QStringLiteral("cannot save ") + file);
        // rwxr-xr-x for the programs, rw-r--r-- for the rest, whatever the archive said.
        const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const QFileDevice::Permissions run = QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                             QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QFile::setPermissions(file, want.executable ? read | run : read);
        if (onFile)
            onFile(path);
    }
    // The loop ends on EOF only when every header was read; any other code means a damaged
    // archive.
    if (r != ARCHIVE_EOF)
        return fail(error, QStringLiteral("the package is damaged: ") +
                               QString::fromLocal8Bit(archive_error_string(a.get())));
    // Whatever is left in wanted was named by the manifest but never found in the archive.
    if (!wanted.isEmpty())
        return fail(error, QStringLiteral("the package lacks a file its manifest names: ") +
                               wanted.constBegin().key());
    return true;
}

bool verifyTree(const QString& folder, const Manifest& manifest, QString* error) {
    const QDir root(folder);
    for (const FileEntry& f : manifest.files) {
        qint64 size = -1;
        // size starts at -1, so an unreadable file fails the size test as well. Files the manifest
        // does not name are not looked at.
        if (hashFile(root.filePath(f.path), &size) != f.sha256 || size != f.size)
            return fail(error, QStringLiteral("missing or changed after unpacking: ") + f.path);
    }
    return true;
}

} // namespace korvex::package
