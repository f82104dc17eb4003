// One still picture of a video file for the library's video grid, decoded in process with
// FFmpeg (libavformat, libavcodec, libswscale). Safe to call from any thread; every call owns
// its own FFmpeg contexts.
#pragma once
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

namespace korvex {

struct VideoFrameRequest {
    QString path;
    QSize box{150, 150};    // the picture is scaled to fit inside, keeping its aspect
    double position = 0.10; // where to take the frame, as a share of the duration
    int timeoutMs = 15000;  // a file that keeps FFmpeg busy longer counts as broken
    const std::atomic<bool>* cancel = nullptr;
};

// The frame at the requested share of the duration (the first frame when the duration is
// unknown or the seek fails), as RGB32. A null image when the file cannot be opened, has no
// video stream, yields no frame, or the timeout or the cancel flag ends the work.
QImage grabVideoFrame(const VideoFrameRequest& request);

} // namespace korvex
