/*
 * Makes small video files for the tests by running the ffmpeg tool on its built-in lavfi sources.
 * Each clip maker hands its input and encoder arguments to runFfmpeg, which adds quiet logging,
 * overwriting and the output path, then reports success only when a non-empty file appears.
 */
#include "video_clips.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace korvex::test {

bool runFfmpeg(const QStringList& args, const QString& output) {
    // ffmpeg does not create folders, so the output's parent is made first; this lets callers name
    // paths like "sub/two.wav" in folders that do not exist yet.
    QDir().mkpath(QFileInfo(output).path());
    QProcess p;
    // Merged channels keep ffmpeg's error output in one buffer, so it cannot fill a separate
    // unread pipe.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                        QStringLiteral("error"), QStringLiteral("-y")} +
                args + QStringList{output});
    // A run still going after 60 s counts as a failure.
    if (!p.waitForFinished(60000))
        return false;
    // A zero exit code alone is not enough: an empty output file also counts as a failure.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           QFileInfo(output).size() > 0;
}

bool makeTestClip(const QString& path, double seconds) {
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=%1:size=64x48:rate=10").arg(seconds),
                      QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p")},
                     path);
}

bool makeBlackThenWhiteClip(const QString& path) {
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=black:s=64x48:r=25:d=0.1"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=white:s=64x48:r=25:d=1.9"),
                      QStringLiteral("-filter_complex"),
                      QStringLiteral("[0:v][1:v]concat=n=2:v=1[v]"), QStringLiteral("-map"),
                      QStringLiteral("[v]"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                      QStringLiteral("-g"), QStringLiteral("5"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p")},
                     path);
}

} // namespace korvex::test
