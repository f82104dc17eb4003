#include "library/audio_plausibility.h"

#include <taglib/audioproperties.h>
#include <taglib/flacfile.h>
#include <taglib/flacproperties.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/rifffile.h>
#include <taglib/tfile.h>

#include <cstdint>
#include <cstring>

namespace korvex {
namespace {

struct MpegHeader {
    int version = 0, layer = 0, sampleRate = 0, length = 0;
};

// One MPEG audio frame header; false for anything a decoder would not take as one.
bool parseMpegHeader(const unsigned char* h, MpegHeader& out) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (h[1] >> 3) & 3, layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = versionBits == 3;
    const int layer = 4 - layerBits; // 1, 2 or 3
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    const int rate = kRates[rateIndex] >> (versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2);
    out.version = versionBits;
    out.layer = layer;
    out.sampleRate = rate;
    if (layer == 1)
        out.length = (12 * bitrate / rate + padding) * 4;
    else if (layer == 3 && !mpeg1)
        out.length = 72 * bitrate / rate + padding;
    else
        out.length = 144 * bitrate / rate + padding;
    return out.length > 4;
}

// Whether `kFramesWanted` frames chain from offset `at` of the block (or up to the end of a
// short stream).
bool chainsFrom(const unsigned char* p, long n, long at, long blockStart, long fileLength) {
    constexpr int kFramesWanted = 6;
    MpegHeader head;
    for (int i = 0; i < kFramesWanted; ++i) {
        if (at + 4 > n)
            return i > 0 && blockStart + at >= fileLength - 4 - 128; // a short stream's end
        MpegHeader h;
        if (!parseMpegHeader(p + at, h))
            return false;
        if (i == 0)
            head = h;
        else if (h.version != head.version || h.layer != head.layer ||
                 h.sampleRate != head.sampleRate)
            return false;
        at += h.length;
    }
    return true;
}

// A real MPEG stream is a chain of frames, each header followed by the next; noise may hold
// one sync pattern by chance, hardly a chain. The audio nearly always starts right after
// the ID3v2 tag, so one read usually settles it; otherwise TagLib searches the file.
bool mpegFramesChain(TagLib::MPEG::File* f, long fileLength) {
    long start = 0;
    if (f->hasID3v2Tag())
        start = static_cast<long>(f->ID3v2Tag()->header()->completeTagSize());
    f->seek(start);
    TagLib::ByteVector block = f->readBlock(8192);
    const long n = static_cast<long>(block.size());
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    for (long i = 0; i + 4 <= n && i < 2048; ++i)
        if (p[i] == 0xFF && chainsFrom(p, n, i, start, fileLength))
            return true;
    const long first = f->firstFrameOffset();
    if (first < 0)
        return false;
    f->seek(first);
    block = f->readBlock(8192);
    return chainsFrom(reinterpret_cast<const unsigned char*>(block.data()),
                      static_cast<long>(block.size()), 0, first, fileLength);
}

// The last position at or before `last` that holds `byte`, or -1. The tail searches below
// look for rare bytes across tens of kilobytes; the C library's search is vectorised.
long lastIndexOf(const unsigned char* p, long last, unsigned char byte) {
    if (last < 0)
        return -1;
#ifdef __GLIBC__
    const void* at = memrchr(p, byte, static_cast<size_t>(last) + 1);
    return at ? static_cast<long>(static_cast<const unsigned char*>(at) - p) : -1;
#else
    for (long i = last; i >= 0; --i)
        if (p[i] == byte)
            return i;
    return -1;
#endif
}

uint8_t crc8(const unsigned char* p, int n) {
    uint8_t crc = 0;
    for (int i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// Parses a FLAC frame header at p (n bytes available). On success gives the frame's first
// sample and its block size.
bool flacFrameHeader(const unsigned char* p, long n, int fixedBlockSize, uint64_t& firstSample,
                     uint32_t& blockSize) {
    if (n < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8)
        return false;
    const bool variable = p[1] & 1;
    const int bsCode = p[2] >> 4, srCode = p[2] & 0x0F;
    const int chCode = p[3] >> 4, ssCode = (p[3] >> 1) & 7;
    if (bsCode == 0 || srCode == 15 || chCode > 10 || ssCode == 3 || ssCode == 7 || (p[3] & 1))
        return false;
    // UTF-8-like coded frame or sample number.
    long i = 4;
    uint64_t v = p[i];
    int extra = 0;
    if (v < 0x80) {
    } else if ((v & 0xE0) == 0xC0) {
        v &= 0x1F;
        extra = 1;
    } else if ((v & 0xF0) == 0xE0) {
        v &= 0x0F;
        extra = 2;
    } else if ((v & 0xF8) == 0xF0) {
        v &= 0x07;
        extra = 3;
    } else if ((v & 0xFC) == 0xF8) {
        v &= 0x03;
        extra = 4;
    } else if ((v & 0xFE) == 0xFC) {
        v &= 0x01;
        extra = 5;
    } else if (v == 0xFE) {
        v = 0;
        extra = 6;
    } else
        return false;
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= n || (p[i] & 0xC0) != 0x80)
            return false;
        v = (v << 6) | (p[i] & 0x3F);
    }
    if (bsCode == 1)
        blockSize = 192;
    else if (bsCode <= 5)
        blockSize = 576u << (bsCode - 2);
    else if (bsCode == 6) {
        if (i >= n)
            return false;
        blockSize = p[i] + 1u;
        i += 1;
    } else if (bsCode == 7) {
        if (i + 1 >= n)
            return false;
        blockSize = ((p[i] << 8) | p[i + 1]) + 1u;
        i += 2;
    } else
        blockSize = 256u << (bsCode - 8);
    if (srCode == 12)
        i += 1;
    else if (srCode == 13 || srCode == 14)
        i += 2;
    if (i >= n || crc8(p, static_cast<int>(i)) != p[i])
        return false;
    if (variable)
        firstSample = v;
    else if (fixedBlockSize > 0)
        firstSample = v * static_cast<uint64_t>(fixedBlockSize);
    else
        return false;
    return true;
}

// A complete FLAC stream ends with the frame that holds its last sample; a truncated one
// ends in the middle, far from the length STREAMINFO announces.
bool flacReachesDeclaredEnd(TagLib::FLAC::File* f, const TagLib::FLAC::Properties* props,
                            long fileLength) {
    const uint64_t total = props->sampleFrames();
    if (total == 0)
        return true; // length unknown to the encoder: nothing to compare with
    // STREAMINFO's largest block size, after an optional ID3v2 tag and the "fLaC" mark.
    f->seek(0);
    TagLib::ByteVector head = f->readBlock(12);
    if (head.size() >= 10 && head.startsWith("ID3")) {
        long start = 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 |
                           (head[9] & 0x7F));
        if (head[5] & 0x10)
            start += 10;
        f->seek(start);
        head = f->readBlock(12);
    }
    if (head.size() < 12 || !head.startsWith("fLaC"))
        return false;
    const int maxBlock =
        (static_cast<unsigned char>(head[10]) << 8) | static_cast<unsigned char>(head[11]);

    // The last frame is short; a small tail nearly always holds its header, a larger one is
    // read only when it does not. Every tail ends at the end of the file, so a larger one
    // finds whatever a smaller one would.
    for (const long tailSize : {4L * 1024, 24L * 1024, 256L * 1024}) {
        const long from = fileLength > tailSize ? fileLength - tailSize : 0;
        f->seek(from);
        const TagLib::ByteVector tail = f->readBlock(static_cast<unsigned long>(fileLength - from));
        const auto* p = reinterpret_cast<const unsigned char*>(tail.data());
        const long n = static_cast<long>(tail.size());
        for (long i = lastIndexOf(p, n - 6, 0xFF); i >= 0; i = lastIndexOf(p, i - 1, 0xFF)) {
            if ((p[i + 1] & 0xFE) != 0xF8)
                continue;
            uint64_t first = 0;
            uint32_t block = 0;
            if (flacFrameHeader(p + i, n - i, maxBlock, first, block) && first < total &&
                first + block >= total)
                return true;
        }
        if (from == 0)
            break;
    }
    return false;
}

// Ogg lengths come from the granule position of the last page, so a cut file reports the
// length it still holds; but its last page is cut too, and a player would stop early or
// choke on it. The last page must end within the file.
bool oggLastPageComplete(TagLib::File* f, long fileLength) {
    // Pages are mostly a few kilobytes (encoders that fill a second of sound to a page make
    // them near 10 kB); the largest is 65 307 bytes. As with FLAC, each tail ends at the end
    // of the file, so the last page a larger tail would find is found by the first that
    // holds it.
    for (const long tailSize : {8192L, 20480L, 65536L + 4096L}) {
        const long from = fileLength > tailSize ? fileLength - tailSize : 0;
        f->seek(from);
        const TagLib::ByteVector tail = f->readBlock(static_cast<unsigned long>(fileLength - from));
        const auto* p = reinterpret_cast<const unsigned char*>(tail.data());
        const long n = static_cast<long>(tail.size());
        for (long i = lastIndexOf(p, n - 27, 'O'); i >= 0; i = lastIndexOf(p, i - 1, 'O')) {
            if (p[i + 1] != 'g' || p[i + 2] != 'g' || p[i + 3] != 'S' || p[i + 4] != 0)
                continue;
            const int segments = p[i + 26];
            if (i + 27 + segments > n)
                return false; // even the segment table is cut
            long size = 27 + segments;
            for (int k = 0; k < segments; ++k)
                size += p[i + 27 + k];
            return i + size <= n;
        }
        if (from == 0)
            break;
    }
    return false;
}

} // namespace

bool isPlausibleAudio(TagLib::File* file, const TagLib::AudioProperties* props, long fileLength) {
    if (!file || !file->isValid() || !props)
        return false;
    const int ms = props->lengthInMilliseconds();
    if (ms <= 0 || props->sampleRate() <= 0 || props->channels() <= 0)
        return false;

    bool lengthFromHeader = false;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        if (!mpegFramesChain(mpeg, fileLength))
            return false;
        lengthFromHeader = true;
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        if (!flacReachesDeclaredEnd(flac, flac->audioProperties(), fileLength))
            return false;
    } else if (dynamic_cast<TagLib::MP4::File*>(file)) {
        lengthFromHeader = true; // a cut file either lost its index or is short of its bytes
    } else if (dynamic_cast<TagLib::RIFF::File*>(file)) {
        lengthFromHeader = true;
    } else if (dynamic_cast<TagLib::Ogg::File*>(file)) {
        if (!oggLastPageComplete(file, fileLength))
            return false;
    }

    // Where the length comes from a header (Xing frame count, WAV data size, MP4 duration),
    // the file must hold roughly the bytes that length needs at the stated bit rate. (Ogg
    // lengths come from the last page, so they are real by construction.)
    const int kbps = props->bitrate();
    if (lengthFromHeader && kbps > 0 && ms > 2000) {
        const double needed = kbps * 1000.0 / 8.0 * (ms / 1000.0);
        if (static_cast<double>(fileLength) < 0.7 * needed)
            return false;
    }
    return true;
}

} // namespace korvex
