/*
 * Turns decoded FFmpeg sample buffers into interleaved float. pcmToFloat maps the format code to
 * one of two templates, planar for one plane per channel and interleaved for a single plane, each
 * instantiated per sample type. The toFloat overloads do the per-sample scaling, while SSE2 blocks
 * take common cases four or eight samples at a time and a scalar loop finishes what remains.
 * pcmConvertible accepts the same ten formats the switch handles, so a caller checks it before
 * converting; no state is kept between calls.
 */
#include "engine/audio/pcm_convert.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace korvex::audio {

namespace {

// Unsigned 8-bit is centred on 0x80: 0x00 gives -1.0, 0x80 gives 0 and 0xFF gives 127/128. Signed
// types divide by 2^(bits-1), so the most negative value maps to exactly -1 and the positive peak
// to just under 1.
inline float toFloat(std::uint8_t v) { return static_cast<float>(static_cast<int>(v) - 0x80) * (1.0f / 128.0f); }
inline float toFloat(std::int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
inline float toFloat(std::int32_t v) { return static_cast<float>(v) * (1.0f / 2147483648.0f); }
inline float toFloat(float v) { return v; }
inline float toFloat(double v) { return static_cast<float>(v); }

template <typename T>
void planar(const std::uint8_t* const* planes, int inChannels, int from, int count, float* dst,
            int outChannels) {
    // A mono plane is copied straight to a mono destination; any other outChannels is written as
    // stereo with the sample in both slots.
    if (inChannels == 1) {
        const T* s = reinterpret_cast<const T*>(planes[0]) + from;
        if (outChannels == 1) {
            for (int i = 0; i < count; ++i)
                dst[i] = toFloat(s[i]);
        } else {
            for (int i = 0; i < count; ++i)
                dst[2 * i] = dst[2 * i + 1] = toFloat(s[i]);
        }
        return;
    }
    if (inChannels == 2) {
        // The common case in one pass over both planes.
        const T* l = reinterpret_cast<const T*>(planes[0]) + from;
        const T* r = reinterpret_cast<const T*>(planes[1]) + from;
        int i = 0;
#if defined(__SSE2__)
        // Only float needs no scaling, so only it gets the shuffle: unpacklo yields l0 r0 l1 r1
        // and unpackhi l2 r2 l3 r3. Example with count 10: the SIMD loop covers frames 0 to 7 and
        // the scalar loop frames 8 and 9.
        if constexpr (std::is_same_v<T, float>) {
            for (; i + 4 <= count; i += 4) {
                const __m128 a = _mm_loadu_ps(l + i);
                const __m128 b = _mm_loadu_ps(r + i);
                _mm_storeu_ps(dst + 2 * i, _mm_unpacklo_ps(a, b));
                _mm_storeu_ps(dst + 2 * i + 4, _mm_unpackhi_ps(a, b));
            }
        }
#endif
        for (; i < count; ++i) {
            dst[2 * i] = toFloat(l[i]);
            dst[2 * i + 1] = toFloat(r[i]);
        }
        return;
    }
    // Beyond two channels each plane is scattered into its column with stride outChannels, which
    // relies on outChannels equalling inChannels.
    for (int c = 0; c < inChannels; ++c) {
        const T* s = reinterpret_cast<const T*>(planes[c]) + from;
        for (int i = 0; i < count; ++i)
            dst[static_cast<std::ptrdiff_t>(i) * outChannels + c] = toFloat(s[i]);
    }
}

template <typename T>
void interleaved(const std::uint8_t* const* planes, int inChannels, int from, int count, float* dst,
                 int outChannels) {
    // Interleaved data sits in planes[0] and from counts frames, so the first sample is at from
    // times inChannels.
    const T* s = reinterpret_cast<const T*>(planes[0]) + static_cast<std::ptrdiff_t>(from) * inChannels;
    if (inChannels == 1 && outChannels == 2) {
        for (int i = 0; i < count; ++i)
            dst[2 * i] = dst[2 * i + 1] = toFloat(s[i]);
        return;
    }
    // With equal channel counts the output is the same n samples in the same order, so the frames
    // can be treated as one flat run.
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count) * inChannels;
    if constexpr (std::is_same_v<T, float>) {
        // Float needs no scaling, so the samples are copied as bytes; dst and the source must not
        // overlap.
        std::memcpy(dst, s, static_cast<std::size_t>(n) * sizeof(float));
    } else {
        std::ptrdiff_t k = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<T, std::int16_t>) {
            const __m128 scale = _mm_set1_ps(1.0f / 32768.0f);
            // Eight int16 samples per 128-bit load, scaled by the same 1/32768 as toFloat so both
            // paths agree.
            for (; k + 8 <= n; k += 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
                // Each 16-bit sample into the top of a 32-bit lane, shifted down with its sign.
                const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
                const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
                _mm_storeu_ps(dst + k, _mm_mul_ps(_mm_cvtepi32_ps(lo), scale));
                _mm_storeu_ps(dst + k + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), scale));
            }
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            const __m128 scale = _mm_set1_ps(1.0f / 2147483648.0f);
            // Four int32 samples per load, converted to float and scaled by 2^-31 like the scalar
            // overload.
            for (; k + 4 <= n; k += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
                _mm_storeu_ps(dst + k, _mm_mul_ps(_mm_cvtepi32_ps(v), scale));
            }
        }
#endif
        // Finishes the samples the SIMD loops left over, and handles every sample for u8, double,
        // or builds without SSE2.
        for (; k < n; ++k)
            dst[k] = toFloat(s[k]);
    }
}

} // namespace

bool pcmConvertible(int format) {
    switch (static_cast<AVSampleFormat>(format)) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_U8P:
    case AV_SAMPLE_FMT_S16P:
    case AV_SAMPLE_FMT_S32P:
    case AV_SAMPLE_FMT_FLTP:
    case AV_SAMPLE_FMT_DBLP:
        return true;
    default:
        return false;
    }
}

void pcmToFloat(const std::uint8_t* const* planes, int format, int inChannels, int from, int count,
                float* dst, int outChannels) {
    // A non-positive frame or channel count writes nothing.
    if (count <= 0 || inChannels <= 0)
        return;
    switch (static_cast<AVSampleFormat>(format)) {
    case AV_SAMPLE_FMT_U8: interleaved<std::uint8_t>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_S16: interleaved<std::int16_t>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_S32: interleaved<std::int32_t>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_FLT: interleaved<float>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_DBL: interleaved<double>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_U8P: planar<std::uint8_t>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_S16P: planar<std::int16_t>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_S32P: planar<std::int32_t>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_FLTP: planar<float>(planes, inChannels, from, count, dst, outChannels); break;
    case AV_SAMPLE_FMT_DBLP: planar<double>(planes, inChannels, from, count, dst, outChannels); break;
    // An unlisted format leaves dst untouched.
    default: break;
    }
}

} // namespace korvex::audio
