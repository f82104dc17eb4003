// Saves a rendered picture as PNG when KORVEX_TEST_SNAPSHOTS names a folder, so a developer can
// look at what the tests drew.
#pragma once
#include <QDir>
#include <QImage>
#include <QString>

namespace korvex::test {

inline void saveSnapshot(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVEX_TEST_SNAPSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace korvex::test
