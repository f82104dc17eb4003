#include "pages/library/video_thumb.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace korvex {
namespace {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct DictCloser {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

// What the interrupt callback needs to stop a slow or cancelled open or read.
struct Deadline {
    QElapsedTimer clock;
    qint64 limitMs = 0;
    const std::atomic<bool>* cancel = nullptr;
    bool expired() const {
        return (cancel && cancel->load(std::memory_order_relaxed)) || clock.elapsed() > limitMs;
    }
};

int interruptCallback(void* opaque) {
    return static_cast<const Deadline*>(opaque)->expired() ? 1 : 0;
}

QSize fitInside(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    QSize s = picture.scaled(box, Qt::KeepAspectRatio);
    return {std::max(1, s.width()), std::max(1, s.height())};
}

QImage toImage(const AVFrame* frame, QSize box) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (frame->width <= 0 || frame->height <= 0 || format == AV_PIX_FMT_NONE)
        return {};
    // Anamorphic video is shown at its display shape, not its stored one.
    double width = frame->width;
    if (frame->sample_aspect_ratio.num > 0 && frame->sample_aspect_ratio.den > 0)
        width = width * av_q2d(frame->sample_aspect_ratio);
    const QSize target = fitInside(QSize(static_cast<int>(width + 0.5), frame->height), box);
    if (target.isEmpty())
        return {};
    std::unique_ptr<SwsContext, ScaleCloser> scale(
        sws_getContext(frame->width, frame->height, format, target.width(), target.height(),
                       AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale)
        return {};
    QImage image(target, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    const int rows =
        sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (rows <= 0)
        return {};
    return image;
}

class FrameGrabber {
public:
    explicit FrameGrabber(const VideoFrameRequest& r) : request_(r) {
        deadline_.clock.start();
        deadline_.limitMs = r.timeoutMs;
        deadline_.cancel = r.cancel;
    }

    QImage run() {
        if (!open())
            return {};
        const int64_t target = targetTimestamp();
        if (target > 0 &&
            av_seek_frame(format_.get(), stream_, target, AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(codec_.get());
            if (decodeUntil(target))
                return toImage(best_.get(), request_.box);
            if (deadline_.expired())
                return {};
            // The seek landed past the end or on undecodable data: take the first frame instead.
            if (av_seek_frame(format_.get(), stream_, 0, AVSEEK_FLAG_BACKWARD) < 0)
                return {};
            avcodec_flush_buffers(codec_.get());
            eof_ = false;
        }
        if (decodeUntil(AV_NOPTS_VALUE))
            return toImage(best_.get(), request_.box);
        return {};
    }

private:
    bool open() {
        AVFormatContext* raw = avformat_alloc_context();
        if (!raw)
            return false;
        raw->interrupt_callback.callback = interruptCallback;
        raw->interrupt_callback.opaque = &deadline_;
        // The path is always a local file: the explicit protocol keeps a name such as "http:x"
        // or "pipe:1" a file name, and the whitelist keeps a crafted playlist inside the video
        // from reaching the network or other devices.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        std::unique_ptr<AVDictionary, DictCloser> optionsOwner;
        const QByteArray url = "file:" + QFileInfo(request_.path).absoluteFilePath().toUtf8();
        const int opened = avformat_open_input(&raw, url.constData(), nullptr, &options);
        optionsOwner.reset(options);
        if (opened < 0)
            return false; // avformat_open_input frees the context on failure
        format_.reset(raw);
        if (avformat_find_stream_info(format_.get(), nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder)
            return false;
        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_ ||
            avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar) < 0)
            return false;
        // The pool already runs one file per core.
        codec_->thread_count = 1;
        if (avcodec_open2(codec_.get(), decoder, nullptr) < 0)
            return false;
        frame_.reset(av_frame_alloc());
        best_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        return frame_ && best_ && packet_;
    }

    // The requested share of the duration in the stream's time base; 0 when unknown.
    int64_t targetTimestamp() const {
        const AVStream* s = format_->streams[stream_];
        if (s->disposition & AV_DISPOSITION_ATTACHED_PIC)
            return 0;
        if (s->duration > 0 && s->duration != AV_NOPTS_VALUE)
            return (s->start_time != AV_NOPTS_VALUE ? s->start_time : 0) +
                   static_cast<int64_t>(static_cast<double>(s->duration) * request_.position);
        if (format_->duration > 0 && format_->duration != AV_NOPTS_VALUE) {
            const auto at =
                static_cast<int64_t>(static_cast<double>(format_->duration) * request_.position);
            return av_rescale_q(at, AV_TIME_BASE_Q, s->time_base);
        }
        return 0;
    }

    // Decodes until a frame at or after `target` (any frame for AV_NOPTS_VALUE); a stream
    // that ends first leaves its last frame. True when best_ holds a picture.
    bool decodeUntil(int64_t target) {
        bool have = false;
        // Enough frames to cross a long group of pictures, never an endless walk.
        int budget = 600;
        while (budget-- > 0 && !deadline_.expired()) {
            const int got = avcodec_receive_frame(codec_.get(), frame_.get());
            if (got == 0) {
                // receive_frame empties frame_ on every call, so the picture moves out of it.
                have = true;
                av_frame_unref(best_.get());
                av_frame_move_ref(best_.get(), frame_.get());
                const int64_t pts = best_->best_effort_timestamp;
                if (target == AV_NOPTS_VALUE || pts == AV_NOPTS_VALUE || pts >= target)
                    return true;
                continue;
            }
            if (got == AVERROR_EOF)
                return have;
            if (got != AVERROR(EAGAIN))
                return have;
            if (eof_)
                return have;
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read < 0) {
                eof_ = true;
                avcodec_send_packet(codec_.get(), nullptr); // drain what the decoder holds
                continue;
            }
            if (packet_->stream_index == stream_)
                avcodec_send_packet(codec_.get(), packet_.get());
            av_packet_unref(packet_.get());
        }
        return have && !deadline_.expired();
    }

    VideoFrameRequest request_;
    Deadline deadline_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecCloser> codec_;
    std::unique_ptr<AVFrame, FrameCloser> frame_;
    std::unique_ptr<AVFrame, FrameCloser> best_; // the picture kept: the wanted one or the last
    std::unique_ptr<AVPacket, PacketCloser> packet_;
    int stream_ = -1;
    bool eof_ = false;
};

} // namespace

QImage grabVideoFrame(const VideoFrameRequest& request) {
    if (request.path.isEmpty() || !QFileInfo(request.path).isFile())
        return {};
    return FrameGrabber(request).run();
}

} // namespace korvex
