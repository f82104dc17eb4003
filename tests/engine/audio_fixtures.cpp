/*
 * Builds test media and measures what the audio layer wrote. One group of helpers produces input:
 * sines or given samples packed into a 16-bit PCM WAV with a fixed 44-byte header, a stereo sine
 * encoded through libavformat and libavcodec into a container named by format, and a minimal
 * four-channel module laid out byte by byte. The other group reads a 44-byte-header stereo WAV
 * back into float vectors and measures spans of them by frequency, single-frequency power, level
 * in dB and the first or last loud sample. Each measuring span is clamped to the vector's end.
 */
#include "audio_fixtures.h"

#include <cmath>
#include <cstring>
#include <fstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace korvex::test {

namespace {
// Writes the low byte first, so values come out little-endian, as WAV fields need.
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Two little-endian halves, low half first, make a little-endian 32-bit field.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}
} // namespace

// samples holds interleaved values, so its size is frames times channels; each takes 2 bytes.
// Example: 44100 stereo frames give 88200 samples and 176400 data bytes.
std::vector<std::uint8_t> pcmWavBytes(const std::vector<std::int16_t>& samples, int rate, int channels) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: the remaining 36 header bytes plus the
    // data.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // fmt chunk of 16 bytes with format tag 1, plain integer PCM.
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    // Byte rate and block align for 16-bit samples. At 44100 Hz stereo this gives 176400 and 4.
    put32(b, static_cast<std::uint32_t>(rate * channels * 2));
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (const std::int16_t s : samples)
        put16(b, static_cast<std::uint16_t>(s));
    return b;
}

std::vector<std::uint8_t> toneWavBytes(double hz, double seconds, int rate, int channels, double amplitude) {
    // Rounding the frame count makes 0.5 s at 44100 Hz exactly 22050 frames.
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * M_PI * hz * i / rate);
        // Scaled to 32767 and rounded. At amplitude 0.5 the peak is lround(16383.5) = 16384.
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        // Every channel of a frame gets the same value, so left and right are identical.
        for (int c = 0; c < channels; ++c)
            samples.push_back(s);
    }
    return pcmWavBytes(samples, rate, channels);
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // trunc replaces any earlier file at path. Open or write failures are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeToneWav(const std::string& path, double hz, double seconds, int rate, int channels, double amplitude) {
    writeBytes(path, toneWavBytes(hz, seconds, rate, channels, amplitude));
}

// The muxer is picked by the format name. The encoder is that container's default audio codec,
// opened with its first listed sample format, two channels and a fixed bit rate. Returns true only
// when the trailer was written. Every object allocated here is freed before returning, on success
// and on failure.
bool writeToneEncoded(const std::string& path, const char* format, double hz, double seconds, int rate) {
    AVFormatContext* fc = nullptr;
    if (avformat_alloc_output_context2(&fc, nullptr, format, path.c_str()) < 0)
        return false;
    const AVCodec* codec = avcodec_find_encoder(fc->oformat->audio_codec);
    AVCodecContext* cc = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = false;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    if (cc) {
        cc->sample_rate = rate;
        cc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&cc->ch_layout, 2);
        cc->bit_rate = 128000;
        AVStream* st = avformat_new_stream(fc, nullptr);
        if (avcodec_open2(cc, codec, nullptr) >= 0 && st &&
            avcodec_parameters_from_context(st->codecpar, cc) >= 0 &&
            avio_open(&fc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
            avformat_write_header(fc, nullptr) >= 0) {
            st->time_base = AVRational{1, rate};
            // Encoders that take any frame size report 0 here, so 1024 samples per frame is used
            // instead.
            const int frameSize = cc->frame_size > 0 ? cc->frame_size : 1024;
            const auto total = static_cast<std::int64_t>(seconds * rate);
            std::int64_t done = 0;
            // Pulls every packet the encoder has ready, moves its timestamps from the encoder's
            // time base to the stream's, and hands it to the muxer. It is called after each frame
            // and once more after the flush.
            auto drain = [&] {
                while (avcodec_receive_packet(cc, pkt) == 0) {
                    av_packet_rescale_ts(pkt, cc->time_base, st->time_base);
                    pkt->stream_index = st->index;
                    av_interleaved_write_frame(fc, pkt);
                }
            };
            while (done < total) {
                // The last frame is shorter when total is not a multiple of frameSize. Example:
                // 22050 samples in frames of 1024 end with a frame of 546.
                const int n = static_cast<int>(std::min<std::int64_t>(frameSize, total - done));
                frame->nb_samples = n;
                frame->format = cc->sample_fmt;
                frame->sample_rate = rate;
                // The frame is unreferenced after each send, so its format, layout and buffer are
                // set again on every pass.
                av_channel_layout_copy(&frame->ch_layout, &cc->ch_layout);
                av_frame_get_buffer(frame, 0);
                for (int i = 0; i < n; ++i) {
                    const double v = 0.5 * std::sin(2 * M_PI * hz * static_cast<double>(done + i) / rate);
                    // Interleaved formats index i * 2 + c in plane 0, and planar formats use plane
                    // c. A sample format not listed in the switch leaves the buffer unfilled.
                    for (int c = 0; c < 2; ++c) {
                        switch (cc->sample_fmt) {
                        case AV_SAMPLE_FMT_S16:
                            reinterpret_cast<std::int16_t*>(frame->data[0])[i * 2 + c] = static_cast<std::int16_t>(v * 32767);
                            break;
                        case AV_SAMPLE_FMT_S32:
                            reinterpret_cast<std::int32_t*>(frame->data[0])[i * 2 + c] = static_cast<std::int32_t>(v * 2147483647.0);
                            break;
                        case AV_SAMPLE_FMT_FLTP:
                            reinterpret_cast<float*>(frame->data[c])[i] = static_cast<float>(v);
                            break;
                        case AV_SAMPLE_FMT_S32P:
                            reinterpret_cast<std::int32_t*>(frame->data[c])[i] = static_cast<std::int32_t>(v * 2147483647.0);
                            break;
                        case AV_SAMPLE_FMT_S16P:
                            reinterpret_cast<std::int16_t*>(frame->data[c])[i] = static_cast<std::int16_t>(v * 32767);
                            break;
                        default: break;
                        }
                    }
                }
                // pts counts samples from the start, in the 1/rate units the encoder was opened
                // with.
                frame->pts = done;
                avcodec_send_frame(cc, frame);
                av_frame_unref(frame);
                drain();
                done += n;
            }
            // A null frame tells the encoder to flush, and the drain after it collects the
            // remaining packets.
            avcodec_send_frame(cc, nullptr);
            drain();
            ok = av_write_trailer(fc) >= 0;
        }
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&cc);
    if (fc && fc->pb)
        avio_closep(&fc->pb);
    avformat_free_context(fc);
    return ok;
}

std::vector<std::uint8_t> tinyModule() {
    // The header is zero-filled, so every field not set below reads as 0. The title is written at
    // offset 0.
    std::vector<std::uint8_t> m(1084, 0);
    std::memcpy(m.data(), "korvex test", 11);
    // Sample 1: 64-byte square wave, volume 64, looped whole.
    const std::size_t s1 = 20;
    std::memcpy(&m[s1], "square", 6);
    m[s1 + 22] = 0;
    m[s1 + 23] = 32;  // length in words (64 bytes)
    m[s1 + 24] = 0;   // finetune
    m[s1 + 25] = 64;  // volume
    m[s1 + 26] = 0;
    m[s1 + 27] = 0;   // loop start
    m[s1 + 28] = 0;
    m[s1 + 29] = 32;  // loop length in words
    m[950] = 1;       // song length: one pattern
    m[951] = 127;
    m[952] = 0;       // order 0 -> pattern 0
    std::memcpy(&m[1080], "M.K.", 4);
    // One pattern of 64 rows by 4 channels by 4 bytes. The cell for row r, channel c starts at (r
    // * 4 + c) * 4.
    std::vector<std::uint8_t> pattern(64 * 4 * 4, 0);
    // Row 0, channel 0: sample 1, period 428 (C-2).
    pattern[0] = 0x01;
    pattern[1] = 0xAC;
    pattern[2] = 0x10;
    pattern[3] = 0x00;
    // Row 16: pattern break, so the module lasts 16 rows.
    pattern[16 * 16 + 2] = 0x0D;
    m.insert(m.end(), pattern.begin(), pattern.end());
    // The sample data follows the pattern: 32 bytes of one constant value and 32 of another, one
    // cycle of the square wave.
    for (int i = 0; i < 64; ++i)
        m.push_back(static_cast<std::uint8_t>(i < 32 ? 0x60 : 0xA0));
    return m;
}

// Assumes the fixed 44-byte header that pcmWavBytes writes, with the rate at byte 24. Everything
// after it is read as interleaved stereo 16-bit frames of 4 bytes. A file shorter than 44 bytes,
// or one that cannot be opened, gives rate 0 and no frames.
Pcm readWav(const std::string& path) {
    Pcm pcm;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 44)
        return pcm;
    pcm.rate = static_cast<int>(b[24] | (b[25] << 8) | (b[26] << 16) | (b[27] << 24));
    // A trailing partial frame is dropped. Example: 1002 data bytes give 250 frames.
    const std::size_t frames = (b.size() - 44) / 4;
    pcm.left.resize(frames);
    pcm.right.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto* p = &b[44 + i * 4];
        // Dividing by 32768 maps the 16-bit range to -1 up to just under 1.
        pcm.left[i] = static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
        pcm.right[i] = static_cast<std::int16_t>(p[2] | (p[3] << 8)) / 32768.0f;
    }
    return pcm;
}

// Counts only rising crossings, from negative to non-negative. From the first crossing to the last
// there are crossings - 1 whole cycles in last - first samples. Example: 5 crossings at indices
// 100 to 500 at 44100 Hz give 4 * 44100 / 400 = 441 Hz. Fewer than two crossings give 0.
double zeroCrossingHz(const std::vector<float>& s, std::size_t from, std::size_t count, int rate) {
    std::size_t crossings = 0, first = 0, last = 0;
    for (std::size_t i = from + 1; i < std::min(s.size(), from + count); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

// Runs the Goertzel recurrence over the span and takes the squared magnitude at hz, then scales it
// by 4 / n². A sine of amplitude A at hz gives about A², so amplitude 0.5 gives about 0.25. An
// empty span gives 0.
double goertzel(const std::vector<float>& s, std::size_t from, std::size_t count, int rate, double hz) {
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double q1 = 0, q2 = 0;
    const std::size_t end = std::min(s.size(), from + count);
    for (std::size_t i = from; i < end; ++i) {
        const double q0 = coeff * q1 - q2 + s[i];
        q2 = q1;
        q1 = q0;
    }
    const double power = q1 * q1 + q2 * q2 - coeff * q1 * q2;
    const double n = static_cast<double>(end - from);
    return n > 0 ? 4 * power / (n * n) : 0;
}

// 10·log10 of the mean square equals 20·log10 of the RMS. A sine of amplitude 0.5 has mean square
// 0.125, about -9.03 dB. The 1e-20 keeps silence finite at -200 dB. An empty span divides by 1
// rather than 0.
double rmsDb(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    const std::size_t end = std::min(s.size(), from + count);
    for (std::size_t i = from; i < end; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    const double n = static_cast<double>(end > from ? end - from : 1);
    return 10 * std::log10(sum / n + 1e-20);
}

std::size_t firstLoud(const std::vector<float>& s, float threshold) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > threshold)
            return i;
    // std::string::npos is used as the "not found" value, the same as the callers compare against.
    return std::string::npos;
}

std::size_t lastLoud(const std::vector<float>& s, float threshold) {
    // Testing i-- > 0 counts down from size - 1 to 0, and the loop does not run at all on an empty
    // vector.
    for (std::size_t i = s.size(); i-- > 0;)
        if (std::fabs(s[i]) > threshold)
            return i;
    return std::string::npos;
}

} // namespace korvex::test
