#include "test_support.h"

#include "core/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace korvex::test {

TempProgramFolder::TempProgramFolder(bool withShippedData) {
    if (withShippedData) {
        const QString src = QStringLiteral(KORVEX_SOURCE_DATA_DIR);
        QDirIterator it(src, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString rel = QDir(src).relativeFilePath(from);
            const QString to = dir_.filePath(rel);
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    ProgramFolder::setPath(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
    ProgramFolder::setPath({});
}

void TempProgramFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString to = file(relative);
    QDir().mkpath(QFileInfo(to).path());
    QFile f(to);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString& relative) const {
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace korvex::test
