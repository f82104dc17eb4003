#include "core/shipped_defaults.h"

#include "core/program_form.h"
#include "core/text_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace korvex {
namespace {

QByteArray fileHash(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    *ok = h.addData(&f);
    return h.result().toHex();
}

// The record: one "hash name" line per file the folder was given.
QHash<QString, QByteArray> readRecord(const QString& path) {
    QHash<QString, QByteArray> record;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return record;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype space = line.indexOf(' ');
        if (space <= 0 || space + 1 >= line.size())
            continue;
        record.insert(QString::fromUtf8(line.mid(space + 1)), line.left(space));
    }
    return record;
}

QByteArray recordBytes(const QHash<QString, QByteArray>& record) {
    QStringList names = record.keys();
    names.sort();
    QByteArray out;
    for (const QString& name : names)
        out += record.value(name) + ' ' + name.toUtf8() + '\n';
    return out;
}

bool isPlugin(const QString& name) { return name.endsWith(QStringLiteral(".so")); }

// A plug-in: a link to the shipped file. A link elsewhere (an older install) is pointed here;
// a real file of the user's is left alone.
void linkPlugin(const QString& shipped, const QString& target, const QString& rel,
                ShippedDefaults::Outcome& out) {
    const QFileInfo info(target);
    if (info.isSymLink()) {
        if (info.symLinkTarget() == shipped)
            return;
        QFile::remove(target);
    } else if (info.exists()) {
        return;
    }
    if (!QFile::link(shipped, target))
        out.problems << QStringLiteral("cannot link the plug-in %1 to %2").arg(target, shipped);
    else
        out.added << rel;
}

} // namespace

ShippedDefaults::Outcome ShippedDefaults::bring(const QString& shippedFolder, const QString& userFolder) {
    Outcome out;
    const QDir user(userFolder);
    if (!QDir().mkpath(userFolder) || !QFileInfo(userFolder).isDir()) {
        out.problems << QStringLiteral("cannot make the data folder %1").arg(userFolder);
        return out;
    }
    const QString recordPath = user.filePath(recordName());
    const QHash<QString, QByteArray> before = readRecord(recordPath);
    QHash<QString, QByteArray> after;
    const QDir shipped(shippedFolder);

    QDirIterator it(shippedFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = shipped.relativeFilePath(source);
        const QString target = user.filePath(rel);
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                out.problems << QStringLiteral("cannot make the folder %1").arg(target);
            continue;
        }
        // The program itself and the package's marker are not the user's.
        const bool topLevel = !rel.contains(u'/');
        if (rel == ProgramForm::packageMarker() || rel == recordName() ||
            (topLevel && info.isExecutable() && !isPlugin(rel)))
            continue;
        QDir().mkpath(QFileInfo(target).path());
        if (isPlugin(rel)) {
            linkPlugin(info.absoluteFilePath(), target, rel, out);
            continue;
        }

        bool ok = true;
        const QByteArray shippedHash = fileHash(source, &ok);
        if (!ok) {
            out.problems << QStringLiteral("cannot read the shipped file %1").arg(source);
            if (before.contains(rel))
                after.insert(rel, before.value(rel));
            continue;
        }
        const QByteArray given = before.value(rel);
        const QFileInfo present(target);
        if (!present.exists() && !present.isSymLink()) {
            if (!given.isEmpty()) {
                after.insert(rel, given); // the user deleted it: it stays deleted
                continue;
            }
        } else {
            const QByteArray userHash = fileHash(target, &ok);
            if (ok && userHash == shippedHash) {
                after.insert(rel, shippedHash);
                continue;
            }
            if (!ok || given.isEmpty() || userHash != given) {
                // Changed by the user, or a file the record does not know: the user's.
                if (!given.isEmpty())
                    after.insert(rel, given);
                continue;
            }
        }
        // Missing, or the untouched copy of an older shipped version.
        QFile f(source);
        QString error;
        if (!f.open(QIODevice::ReadOnly) || !writeFileAtomic(target, f.readAll(), &error)) {
            out.problems << QStringLiteral("cannot copy %1 to %2 %3").arg(source, target, error);
            if (!given.isEmpty())
                after.insert(rel, given);
            continue;
        }
        (present.exists() ? out.renewed : out.added) << rel;
        after.insert(rel, shippedHash);
    }
    // Files earlier versions shipped and this one does not: the record keeps them, so that
    // a file the user deleted is not brought back should it be shipped again.
    for (auto i = before.cbegin(); i != before.cend(); ++i)
        if (!after.contains(i.key()))
            after.insert(i.key(), i.value());

    QString error;
    if (after != before && !writeFileAtomic(recordPath, recordBytes(after), &error)) {
        out.problems << QStringLiteral("cannot save %1 %2").arg(recordPath, error);
        return out;
    }
    out.folderReady = true;
    return out;
}

} // namespace korvex
