// Runs on the channel's decoder thread only (abort() may come from another thread).
#include "engine/audio/ffmpeg_decoder.h"

#include "engine/audio/audio_types.h"
#include "engine/audio/pcm_convert.h"
#include "engine/audio/stream_playlist.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace korvex::audio {

namespace {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isBuiltinCodec(AVCodecID id) {
    const int v = static_cast<int>(id);
    if (v >= AV_CODEC_ID_PCM_S16LE && v < AV_CODEC_ID_ADPCM_IMA_QT)
        return true;  // the PCM family (WAV, AIFF)
    return id == AV_CODEC_ID_MP3 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP1 ||
           id == AV_CODEC_ID_VORBIS;
}

bool isBuiltinContainer(const char* name) {
    static const std::set<std::string> names = {"mp3", "ogg", "wav", "aiff", "mpeg"};
    return name && names.count(name) > 0;
}

// The certificates HTTPS stations are checked against: SSL_CERT_FILE when set (the usual
// way to point TLS clients at another store), else the system's bundle.
std::string caFile() {
    if (const char* env = std::getenv("SSL_CERT_FILE"); env && *env)
        return env;
    static const char* const bundle = "/etc/ssl/certs/ca-certificates.crt";
    return ::access(bundle, R_OK) == 0 ? bundle : std::string();
}

// What every network open gets: the protocols a station may use beneath its address, and
// HTTPS that verifies the server's certificate and name.
void setNetworkOptions(AVDictionary** options) {
    av_dict_set(options, "protocol_whitelist", kStreamProtocolWhitelist, 0);
    av_dict_set(options, "tls_verify", "1", 0);
    const std::string ca = caFile();
    if (!ca.empty())
        av_dict_set(options, "ca_file", ca.c_str(), 0);
}

// Opens a local file and nothing else: the explicit protocol keeps a name such as "concat:a|b",
// "subfile,,0,9,:x" or "pipe:0" a file name, and the whitelist keeps a playlist format inside
// the file (HLS, concat lists) from reaching the network, devices or other files by protocol.
bool openLocalInput(AVFormatContext** fc, const std::string& path) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    const int rc = avformat_open_input(fc, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    return rc >= 0;
}

struct MemorySource {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
};

int memRead(void* opaque, std::uint8_t* buf, int size) {
    auto* m = static_cast<MemorySource*>(opaque);
    const std::size_t left = m->bytes.size() - m->pos;
    if (left == 0)
        return AVERROR_EOF;
    const std::size_t n = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
}

std::int64_t memSeek(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(opaque);
    const auto size = static_cast<std::int64_t>(m->bytes.size());
    if (whence & AVSEEK_SIZE)
        return size;
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<std::int64_t>(m->pos) + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
    }
    if (target < 0 || target > size)
        return -1;
    m->pos = static_cast<std::size_t>(target);
    return target;
}

} // namespace

struct FfmpegDecoder::Impl {
    AVFormatContext* fc = nullptr;
    AVCodecContext* cc = nullptr;
    AVIOContext* customIo = nullptr;
    std::unique_ptr<MemorySource> memory;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* swr = nullptr;
    int streamIndex = -1;
    SourceInfo info;
    int outRate = 0;
    int outCh = 2;
    bool duplicateMono = false;
    // The input format the conversion was set up for; `direct`: converted in one pass by
    // pcmToFloat (the rate matches and no channels are mixed), else through `swr`.
    int inRate = 0, inFormat = -1, inChannels = 0;
    bool direct = false;
    std::vector<float> pending;  // converted frames not yet handed out
    std::size_t pendingPos = 0;
    std::vector<float> convert;
    // Where read() wants its frames: what is converted goes there first, and only what does
    // not fit waits in `pending`.
    float* target = nullptr;
    int room = 0, written = 0;
    bool demuxEnd = false, decoderEnd = false, flushed = false;
    double seekTarget = -1.0;  // drop converted frames before this time after a seek
    std::atomic<std::int64_t> deadline{0};
    std::atomic<bool> aborted{false};
    const std::atomic<bool>* openCancel = nullptr;  // only while openUrl runs
    int timeoutMs = 5000;
    bool network = false;
    std::string meta, icyHeaders;

    ~Impl() {
        swr_free(&swr);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&cc);
        avformat_close_input(&fc);
        if (customIo) {
            av_freep(&customIo->buffer);
            avio_context_free(&customIo);
        }
    }

    static int interrupt(void* opaque) {
        auto* self = static_cast<Impl*>(opaque);
        if (self->aborted.load())
            return 1;
        if (const std::atomic<bool>* c = self->openCancel; c && c->load())
            return 1;
        const std::int64_t d = self->deadline.load();
        return d > 0 && nowMs() > d ? 1 : 0;
    }
    void arm() { deadline = network ? nowMs() + timeoutMs : 0; }

    // Every address a stream opens by itself (HLS segments, keys, playlists) passes here: only
    // a station's protocols, and always with the network options (a demuxer does not hand
    // its own options on to what it opens).
    using IoOpen = int (*)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);
    IoOpen defaultIoOpen = nullptr;
    static int guardedIoOpen(AVFormatContext* s, AVIOContext** pb, const char* url, int flags,
                             AVDictionary** options) {
        auto* self = static_cast<Impl*>(s->opaque);
        if (!url || !isNestedStreamAddressAllowed(url))
            return AVERROR(EPERM);
        AVDictionary* local = nullptr;
        AVDictionary** opts = options ? options : &local;
        setNetworkOptions(opts);
        const int rc = self->defaultIoOpen(s, pb, url, flags, opts);
        av_dict_free(&local);
        return rc;
    }

    std::size_t pendingFrames() const {
        return (pending.size() - pendingPos) / static_cast<std::size_t>(channelsOut());
    }

    // Hands `count` converted frames on: into read()'s buffer while it has room (and nothing
    // older waits), the rest to `pending`. `write(dst, first, n)` converts frames
    // [first, first + n) of the batch to dst.
    template <typename Write>
    void deliver(int count, Write write) {
        const int ch = channelsOut();
        int now = 0;
        if (target && pendingFrames() == 0) {
            now = std::min(count, room - written);
            write(target + static_cast<std::ptrdiff_t>(written) * ch, 0, now);
            written += now;
        }
        if (count <= now)
            return;
        if (pendingPos > 0) {
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(pendingPos));
            pendingPos = 0;
        }
        const std::size_t base = pending.size();
        pending.resize(base + static_cast<std::size_t>(count - now) * ch);
        write(pending.data() + base, now, count - now);
    }

    // Frames at the start of `f` that lie before a seek's target (the demuxer lands on the
    // packet before it); clears the target once a frame with a time has come.
    int framesBeforeSeekTarget(const AVFrame* f, int frames, int rate) {
        if (seekTarget < 0 || !f)
            return 0;
        int skip = 0;
        if (f->pts != AV_NOPTS_VALUE) {
            const double start = static_cast<double>(f->pts) * av_q2d(fc->streams[streamIndex]->time_base);
            const double diff = seekTarget - start;
            skip = diff > 0 ? std::min(frames, static_cast<int>(diff * rate + 0.5)) : 0;
        }
        seekTarget = -1.0;
        return skip;
    }

    // Chooses how frames of `f`'s format are converted from now on.
    bool setupConversion(const AVFrame* f) {
        const int inCh = f->ch_layout.nb_channels > 0 ? f->ch_layout.nb_channels : cc->ch_layout.nb_channels;
        const int ch = channelsOut();
        const bool sameRate = outRate <= 0 || outRate == f->sample_rate;
        if (inCh > 0 && sameRate && pcmConvertible(f->format) && (inCh == ch || (inCh == 1 && ch == 2))) {
            swr_free(&swr);
            direct = true;
            inRate = f->sample_rate;
            inFormat = f->format;
            inChannels = inCh;
            return true;
        }
        direct = false;
        return setupSwr(f);
    }

    bool setupSwr(const AVFrame* f) {
        swr_free(&swr);
        AVChannelLayout inLayout{};
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || f->ch_layout.nb_channels == 0)
            av_channel_layout_default(&inLayout, f->ch_layout.nb_channels > 0
                                                     ? f->ch_layout.nb_channels
                                                     : cc->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&inLayout, &f->ch_layout);
        const int inCh = inLayout.nb_channels;
        if (inCh <= 0) {
            av_channel_layout_uninit(&inLayout);
            return false;
        }
        AVChannelLayout outLayout{};
        // Mono is copied to both sides at full level rather than mixed down by 3 dB.
        duplicateMono = outCh == 2 && inCh == 1;
        const int convCh = (outCh == 0 || duplicateMono) ? inCh : std::min(inCh, 2);
        av_channel_layout_default(&outLayout, convCh);
        const int rate = outRate > 0 ? outRate : f->sample_rate;
        int rc = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, rate, &inLayout,
                                     static_cast<AVSampleFormat>(f->format), f->sample_rate, 0,
                                     nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        if (rc < 0 || swr_init(swr) < 0)
            return false;
        inRate = f->sample_rate;
        inFormat = f->format;
        inChannels = inCh;
        return true;
    }

    int convChannels() const { return duplicateMono ? 1 : (outCh == 0 ? inChannels : std::min(inChannels, 2)); }
    int channelsOut() const { return outCh == 0 ? info.channels : 2; }

    // Converts `f` (or flushes the resampler when null) and hands the frames on (deliver).
    bool convertFrame(const AVFrame* f) {
        if (direct) {
            if (!f)
                return true;  // nothing is held back without a resampler
            const int skip = framesBeforeSeekTarget(f, f->nb_samples, f->sample_rate);
            deliver(f->nb_samples - skip, [&](float* dst, int first, int n) {
                pcmToFloat(f->extended_data, f->format, inChannels, skip + first, n, dst, channelsOut());
            });
            return true;
        }
        if (!swr)
            return !f ? true : false;
        const int rate = outRate > 0 ? outRate : inRate;
        const int inSamples = f ? f->nb_samples : 0;
        const int maxOut = static_cast<int>(
            av_rescale_rnd(swr_get_delay(swr, inRate) + inSamples, rate, inRate, AV_ROUND_UP)) + 16;
        const int cch = convChannels();
        convert.resize(static_cast<std::size_t>(maxOut) * cch);
        auto* outPtr = reinterpret_cast<std::uint8_t*>(convert.data());
        const int n = swr_convert(swr, &outPtr, maxOut,
                                  f ? const_cast<const std::uint8_t**>(f->extended_data) : nullptr,
                                  inSamples);
        if (n < 0)
            return false;
        const int skip = framesBeforeSeekTarget(f, n, rate);
        const int ch = channelsOut();
        deliver(std::max(0, n - skip), [&](float* dst, int first, int count) {
            const float* src = convert.data() + static_cast<std::size_t>(skip + first) * cch;
            if (duplicateMono) {
                for (int i = 0; i < count; ++i)
                    dst[2 * i] = dst[2 * i + 1] = src[i];
            } else if (cch == ch) {
                std::memcpy(dst, src, static_cast<std::size_t>(count) * ch * sizeof(float));
            } else {
                // A frame with fewer channels than the stream had: the missing ones are silent.
                for (int i = 0; i < count; ++i)
                    for (int c = 0; c < ch; ++c)
                        dst[static_cast<std::ptrdiff_t>(i) * ch + c] = c < cch ? src[static_cast<std::ptrdiff_t>(i) * cch + c] : 0.0f;
            }
        });
        return true;
    }

    bool produced(int writtenBefore) const { return pending.size() > pendingPos || written > writtenBefore; }

    // Decodes the next frame and hands it on (deliver); false at the end or on an error.
    bool decodeMore() {
        const int before = written;
        for (;;) {
            if (decoderEnd) {
                if (!flushed) {
                    flushed = true;
                    convertFrame(nullptr);
                    return produced(before);
                }
                return false;
            }
            int rc = avcodec_receive_frame(cc, frame);
            if (rc == 0) {
                if (frame->sample_rate != inRate || frame->format != inFormat ||
                    frame->ch_layout.nb_channels != inChannels) {
                    if (swr)
                        convertFrame(nullptr);  // keep the tail of the old format
                    if (!setupConversion(frame)) {
                        av_frame_unref(frame);
                        return false;
                    }
                }
                const bool ok = convertFrame(frame);
                av_frame_unref(frame);
                if (!ok)
                    return false;
                if (produced(before))
                    return true;
                continue;
            }
            if (rc == AVERROR_EOF) {
                decoderEnd = true;
                continue;
            }
            if (rc != AVERROR(EAGAIN))
                return false;
            if (demuxEnd) {
                avcodec_send_packet(cc, nullptr);
                continue;
            }
            arm();
            rc = av_read_frame(fc, packet);
            pollMeta();
            if (rc < 0) {
                demuxEnd = true;
                avcodec_send_packet(cc, nullptr);
                continue;
            }
            if (packet->stream_index == streamIndex) {
                const int s = avcodec_send_packet(cc, packet);
                if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet);
                    return false;
                }
            }
            av_packet_unref(packet);
        }
    }

    void pollMeta() {
        if (!network || !fc->pb)
            return;
        std::uint8_t* value = nullptr;
        if (av_opt_get(fc->pb, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
            if (*value)
                meta = reinterpret_cast<const char*>(value);
            av_free(value);
        }
    }
};

std::string fetchSmall(const std::string& url, int timeoutMs, std::size_t maxBytes,
                       const std::atomic<bool>* cancel) {
    struct Deadline {
        std::int64_t at;
        const std::atomic<bool>* cancel;
        static int check(void* o) {
            const auto* d = static_cast<Deadline*>(o);
            return (d->cancel && d->cancel->load()) || nowMs() > d->at ? 1 : 0;
        }
    } deadline{nowMs() + timeoutMs, cancel};
    AVIOInterruptCB cb{&Deadline::check, &deadline};
    AVIOContext* io = nullptr;
    if (!isStreamAddressAllowed(url))
        return {};
    AVDictionary* opts = nullptr;
    setNetworkOptions(&opts);
    const int rc = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, &cb, &opts);
    av_dict_free(&opts);
    if (rc < 0)
        return {};
    std::string body;
    std::vector<unsigned char> buf(4096);
    while (body.size() < maxBytes) {
        const int n = avio_read(io, buf.data(), static_cast<int>(buf.size()));
        if (n <= 0)
            break;
        body.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
    }
    avio_closep(&io);
    return body.substr(0, maxBytes);
}

int probeFileSampleRate(const std::string& path) {
    AVFormatContext* fc = nullptr;
    if (!openLocalInput(&fc, path))
        return 0;
    int rate = 0;
    int index = av_find_best_stream(fc, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0 || fc->streams[index]->codecpar->sample_rate <= 0) {
        // A header that does not say: the first packets do.
        if (avformat_find_stream_info(fc, nullptr) >= 0)
            index = av_find_best_stream(fc, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (index >= 0)
        rate = std::max(0, fc->streams[index]->codecpar->sample_rate);
    avformat_close_input(&fc);
    return rate;
}

FfmpegDecoder::FfmpegDecoder(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
FfmpegDecoder::~FfmpegDecoder() = default;

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::openFile(const std::string& path,
                                                       const FfmpegOpenOptions& options, int& error) {
    auto impl = std::make_unique<Impl>();
    impl->fc = avformat_alloc_context();
    if (!openLocalInput(&impl->fc, path)) {
        impl->fc = nullptr;
        error = kErrorFileOpen;
        return nullptr;
    }
    return finishOpen(std::move(impl), options, error);
}

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::openMemory(std::vector<std::uint8_t> bytes,
                                                         const FfmpegOpenOptions& options, int& error) {
    if (bytes.empty()) {
        error = kErrorFileForm;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->memory = std::make_unique<MemorySource>();
    impl->memory->bytes = std::move(bytes);
    constexpr int kIoSize = 32768;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoSize));
    impl->customIo = avio_alloc_context(buffer, kIoSize, 0, impl->memory.get(), memRead, nullptr, memSeek);
    impl->fc = avformat_alloc_context();
    impl->fc->pb = impl->customIo;
    impl->fc->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&impl->fc, nullptr, nullptr, nullptr) < 0) {
        impl->fc = nullptr;
        error = kErrorFileForm;
        return nullptr;
    }
    impl->info.fileSize = static_cast<std::int64_t>(impl->memory->bytes.size());
    return finishOpen(std::move(impl), options, error);
}

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::openUrl(const std::string& url,
                                                      const FfmpegOpenOptions& options, int& error) {
    if (!isStreamAddressAllowed(url)) {
        error = kErrorFileOpen;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->network = true;
    impl->timeoutMs = options.timeoutMs;
    impl->openCancel = options.cancel;
    impl->fc = avformat_alloc_context();
    impl->fc->interrupt_callback.callback = &Impl::interrupt;
    impl->fc->interrupt_callback.opaque = impl.get();
    impl->fc->opaque = impl.get();
    impl->defaultIoOpen = impl->fc->io_open;
    impl->fc->io_open = &Impl::guardedIoOpen;
    // Live streams: a short probe keeps the wait before the first sound small.
    impl->fc->probesize = 64 * 1024;
    // The demuxer keeps a seek index entry for every key packet: on a station that never ends
    // it grew by about 1 kB a second up to FFmpeg's 1 MB default. A stream is not seeked far
    // back, so a small index (a minute of MP3 frames) is enough and the memory stays flat.
    impl->fc->max_index_size = 64 * 1024;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "icy", "1", 0);
    av_dict_set(&opts, "user_agent", "Korvex", 0);
    setNetworkOptions(&opts);
    impl->arm();
    const int rc = avformat_open_input(&impl->fc, url.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
        impl->fc = nullptr;
        error = rc == AVERROR_EXIT ? kErrorTimeout : kErrorFileOpen;
        return nullptr;
    }
    std::uint8_t* headers = nullptr;
    if (impl->fc->pb &&
        av_opt_get(impl->fc->pb, "icy_metadata_headers", AV_OPT_SEARCH_CHILDREN, &headers) >= 0 && headers) {
        impl->icyHeaders = reinterpret_cast<const char*>(headers);
        av_free(headers);
    }
    auto decoder = finishOpen(std::move(impl), options, error);
    if (decoder)
        decoder->d->openCancel = nullptr;  // the flag belongs to the open, not to the stream
    return decoder;
}

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::finishOpen(std::unique_ptr<Impl> impl,
                                                         const FfmpegOpenOptions& options, int& error) {
    Impl& m = *impl;
    m.timeoutMs = options.timeoutMs;
    m.arm();
    if (avformat_find_stream_info(m.fc, nullptr) < 0) {
        error = kErrorFileForm;
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    m.streamIndex = av_find_best_stream(m.fc, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m.streamIndex < 0 || !codec) {
        error = m.streamIndex == AVERROR_DECODER_NOT_FOUND ? kErrorCodec : kErrorFileForm;
        return nullptr;
    }
    AVStream* st = m.fc->streams[m.streamIndex];
    if (options.builtinOnly &&
        (!isBuiltinContainer(m.fc->iformat->name) || !isBuiltinCodec(st->codecpar->codec_id))) {
        error = kErrorFileForm;
        return nullptr;
    }
    for (unsigned i = 0; i < m.fc->nb_streams; ++i)
        if (static_cast<int>(i) != m.streamIndex)
            m.fc->streams[i]->discard = AVDISCARD_ALL;
    m.cc = avcodec_alloc_context3(codec);
    if (!m.cc || avcodec_parameters_to_context(m.cc, st->codecpar) < 0 ||
        avcodec_open2(m.cc, codec, nullptr) < 0) {
        error = kErrorCodec;
        return nullptr;
    }
    if (m.cc->sample_rate <= 0 || m.cc->ch_layout.nb_channels <= 0) {
        error = kErrorFormat;
        return nullptr;
    }
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    m.info.rate = m.cc->sample_rate;
    m.info.channels = m.cc->ch_layout.nb_channels;
    m.outRate = options.outRate;
    m.outCh = options.stereo ? 2 : 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        m.info.lengthSeconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
    else if (m.fc->duration != AV_NOPTS_VALUE && m.fc->duration > 0)
        m.info.lengthSeconds = static_cast<double>(m.fc->duration) / AV_TIME_BASE;
    if (m.network)
        m.info.ctype = 2;
    if (m.info.fileSize < 0 && m.fc->pb && !m.network) {
        const std::int64_t size = avio_size(m.fc->pb);
        m.info.fileSize = size >= 0 ? size : -1;
    }
    // The first frame decides whether the stream decodes at all.
    if (!m.decodeMore() && !m.network) {
        error = kErrorFileForm;
        return nullptr;
    }
    m.pollMeta();
    error = kOk;
    return std::unique_ptr<FfmpegDecoder>(new FfmpegDecoder(std::move(impl)));
}

const SourceInfo& FfmpegDecoder::info() const { return d->info; }
int FfmpegDecoder::outChannels() const { return d->channelsOut(); }

int FfmpegDecoder::read(float* out, int frames) {
    const int ch = d->channelsOut();
    int done = 0;
    while (done < frames) {
        const std::size_t avail = d->pendingFrames();
        if (avail == 0) {
            // Decoded frames are converted straight into the caller's buffer.
            d->target = out + static_cast<std::ptrdiff_t>(done) * ch;
            d->room = frames - done;
            d->written = 0;
            const bool more = d->decodeMore();
            done += d->written;
            d->target = nullptr;
            d->room = d->written = 0;
            if (!more)
                break;
            continue;
        }
        const std::size_t n = std::min(avail, static_cast<std::size_t>(frames - done));
        std::memcpy(out + static_cast<std::size_t>(done) * ch, d->pending.data() + d->pendingPos,
                    n * ch * sizeof(float));
        d->pendingPos += n * ch;
        done += static_cast<int>(n);
    }
    return done;
}

bool FfmpegDecoder::seek(double seconds) {
    if (d->network)
        return false;
    const auto ts = static_cast<std::int64_t>(seconds * AV_TIME_BASE);
    if (av_seek_frame(d->fc, -1, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(d->cc);
    if (d->swr) {
        swr_close(d->swr);
        swr_init(d->swr);
    }
    d->pending.clear();
    d->pendingPos = 0;
    d->demuxEnd = d->decoderEnd = d->flushed = false;
    d->seekTarget = seconds;
    return true;
}

std::string FfmpegDecoder::metaText() const { return d->meta; }
std::string FfmpegDecoder::icyHeaders() const { return d->icyHeaders; }

std::string FfmpegDecoder::title() const {
    const AVDictionaryEntry* e = av_dict_get(d->fc->metadata, "title", nullptr, 0);
    return e ? e->value : std::string();
}

std::int64_t FfmpegDecoder::bytesRead() const {
    if (d->memory)
        return static_cast<std::int64_t>(d->memory->pos);
    return d->fc && d->fc->pb ? avio_tell(d->fc->pb) : -1;
}

void FfmpegDecoder::abort() { d->aborted = true; }

} // namespace korvex::audio
