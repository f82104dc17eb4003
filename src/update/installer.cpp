/*
 * Runs prepare() and then install(). prepare copies the download into a temporary folder and
 * checks the signature there. It then reads and judges the manifest, unpacks into the staging
 * folder beside the program and rehashes it, and keeps the manifest only when everything passes.
 * install() needs that manifest: it copies the user's files into staging, exchanges staging and
 * program through exchangeFolders and removes what is left. Every refusal goes through fail(),
 * which fills the caller's error and logs it, and the observer, when set, hears each stage.
 */
#include "update/installer.h"

#include "core/platform/folder_exchange.h"
#include "update/log.h"
#include "update/signature.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace korvex {
namespace {
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    qCWarning(lcUpdate).noquote() << "install refused:" << text;
    return false;
}

// True when the folder is absent or was removed, so a missing leftover counts as cleared.
bool removeFolder(const QString& path) {
    return !QFileInfo::exists(path) || QDir(path).removeRecursively();
}
} // namespace

Installer::Installer(const QString& programFolder, const QString& executableName, const QByteArray& publicKey,
                     const ProgramVersion& running)
    : program_(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath())),
      executable_(executableName), publicKey_(publicKey), running_(running) {}

QString Installer::stagingFolder() const {
    const QFileInfo p(program_);
    // A hidden sibling of the program folder: /opt/korvex gives /opt/.korvex.update-new, and
    // spareFolder gives /opt/.korvex.update-old.
    return p.dir().filePath(QStringLiteral(".") + p.fileName() + QStringLiteral(".update-new"));
}

QString Installer::spareFolder() const {
    const QFileInfo p(program_);
    return p.dir().filePath(QStringLiteral(".") + p.fileName() + QStringLiteral(".update-old"));
}

bool Installer::isUserFile(const QString& relativePath) {
    static const QSet<QString> folders{QStringLiteral("zunosys"), QStringLiteral("PlayLists"),
                                       QStringLiteral("Radio"), QStringLiteral("eq")};
    static const QSet<QString> files{QStringLiteral("lang.par"), QStringLiteral("update.ini"),
                                     QStringLiteral("ini.ini")};
    // A path with a "/" is judged by its top folder and a top-level path by its file name:
    // "PlayLists/rock.m3u" and "ini.ini" are user files, "plugins/ini.ini" is not.
    const QString first = relativePath.section(u'/', 0, 0);
    return relativePath.contains(u'/') ? folders.contains(first) : files.contains(relativePath);
}

void Installer::notify(Stage stage, const QString& path) const {
    if (observer_)
        observer_(stage, path);
}

bool Installer::prepare(const QString& downloadedPath, const QByteArray& signature, QString* error) {
    // Cleared first, so that a refused package can never be installed by a later install() call.
    manifest_.reset();
    // Checked and unpacked from one copy in a folder only this user may enter (mkdtemp makes it
    // 0700): whatever happens to the downloaded file meanwhile, the bytes unpacked are the
    // bytes whose signature held.
    QTemporaryDir privateFolder(QFileInfo(downloadedPath).absoluteDir().filePath(QStringLiteral(".korvex-update-XXXXXX")));
    if (!privateFolder.isValid())
        return fail(error, QStringLiteral("cannot make a private folder beside ") + downloadedPath);
    // The temporary folder and this copy go when privateFolder leaves scope.
    const QString packagePath = privateFolder.filePath(QStringLiteral("package.zip"));
    if (!QFile::copy(downloadedPath, packagePath))
        return fail(error, QStringLiteral("cannot read the package ") + downloadedPath);
    // Nothing in the package is read before its signature holds.
    const signature::Check check = signature::verifyFile(packagePath, signature, publicKey_);
    if (check != signature::Check::Valid)
        return fail(error, QString::fromLatin1(signature::describe(check)));
    notify(Stage::Verified);

    auto manifest = package::readManifest(packagePath, error);
    if (!manifest)
        return false;
    if (manifest->product != package::productName())
        return fail(error, QStringLiteral("the package is not of this program: ") + manifest->product);
    if (manifest->expires < QDateTime::currentDateTimeUtc())
        return fail(error, QStringLiteral("the package expired on ") + manifest->expires.toString(Qt::ISODate));
    // Only a strictly newer version is accepted, so the running version cannot be installed again.
    if (manifest->version <= running_)
        return fail(error, QStringLiteral("the package's version %1 is not newer than %2")
                               .arg(manifest->version.toString(), running_.toString()));
    const auto program = std::find_if(manifest->files.cbegin(), manifest->files.cend(),
                                       [this](const package::FileEntry& f) { return f.path == executable_; });
    // The package must list the program and mark it executable.
    if (program == manifest->files.cend() || !program->executable)
        return fail(error, QStringLiteral("the package does not hold the program ") + executable_);

    // Leftovers of an install that was cut short are never the running program.
    if (!removeFolder(stagingFolder()) || !removeFolder(spareFolder()))
        return fail(error, QStringLiteral("cannot clear the folders of an earlier install beside ") + program_);
    QString why;
    if (!package::unpack(packagePath, *manifest, stagingFolder(),
                         [this](const QString& p) { notify(Stage::FileUnpacked, p); }, &why) ||
        !package::verifyTree(stagingFolder(), *manifest, &why)) {
        // A half-unpacked or mismatching staging folder is removed, so the next prepare starts
        // clean.
        removeFolder(stagingFolder());
        return fail(error, why);
    }
    notify(Stage::Checked);
    // Set last: install() accepts only a package that passed every check above.
    manifest_ = std::move(manifest);
    return true;
}

bool Installer::carryUserFiles(QString* error) {
    QSet<QString> packaged;
    // These are the paths the package ships; every other file in the program folder belongs to the
    // user and is carried over.
    for (const package::FileEntry& f : manifest_->files)
        packaged.insert(f.path);
    const QDir from(program_), to(stagingFolder());
    QDirIterator it(program_, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString rel = from.relativeFilePath(source);
        if (packaged.contains(rel) && !isUserFile(rel))
            continue; // a program file: the package's copy replaces it
        const QString dest = to.filePath(rel);
        // A user file that the package also ships, such as ini.ini, replaces the package's copy in
        // staging.
        if (!to.mkpath(QFileInfo(rel).path()) || (QFileInfo::exists(dest) && !QFile::remove(dest)))
            return fail(error, QStringLiteral("cannot make room for ") + dest);
        const QFileInfo info = it.fileInfo();
        // A symbolic link is recreated with the same target instead of being copied through.
        const bool ok = info.isSymLink() ? QFile::link(info.symLinkTarget(), dest) : QFile::copy(source, dest);
        if (!ok)
            return fail(error, QStringLiteral("cannot keep the file ") + rel);
        notify(Stage::FileCarried, rel);
    }
    return true;
}

void Installer::discard() {
    manifest_.reset();
    removeFolder(stagingFolder());
}

bool Installer::install(QString* error) {
    if (!manifest_)
        return fail(error, QStringLiteral("no checked package"));
    if (!carryUserFiles(error))
        return false;
    QString why;
    // Any outcome other than Failed counts as swapped.
    const FolderExchange swap = exchangeFolders(program_, stagingFolder(), spareFolder(), &why);
    if (swap == FolderExchange::Failed)
        return fail(error, QStringLiteral("cannot swap in the new version: ") + why);
    notify(Stage::Exchanged);
    // The staging name now holds the old version; it goes, and an install cut short here is
    // tidied by the next one.
    if (!removeFolder(stagingFolder()))
        qCWarning(lcUpdate) << "the old version stays at" << stagingFolder();
    notify(Stage::Cleaned);
    qCInfo(lcUpdate).noquote() << "installed version" << manifest_->version.toString() << "in" << program_;
    // Reset so that a second install() without a new prepare() is refused.
    manifest_.reset();
    return true;
}

} // namespace korvex
