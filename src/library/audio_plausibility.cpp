#include "library/audio_plausibility.h"

#include <taglib/audioproperties.h>
#include <taglib/flacfile.h>
#include <taglib/flacproperties.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/rifffile.h>
#include <taglib/tfile.h>

#include <cstdint>

namespace korvex {
namespace {

// A real MPEG stream is a chain of frames, each header followed by the next; noise may hold
// one sync pattern by chance, hardly a chain.
bool mpegFramesChain(TagLib::MPEG::File* f) {
    constexpr int kFramesWanted = 6;
    const long size = f->length();
    long offset = f->firstFrameOffset();
    if (offset < 0)
        return false;
    for (int i = 0; i < kFramesWanted; ++i) {
        const TagLib::MPEG::Header h(f, offset, true);
        if (!h.isValid() || h.frameLength() <= 0)
            return false;
        offset += h.frameLength();
        if (offset >= size - 4) // a very short stream: it chained up to its end
            return true;
    }
    return true;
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
    } else if ((v & 0xE0) == 0xC0) { v &= 0x1F; extra = 1; }
    else if ((v & 0xF0) == 0xE0) { v &= 0x0F; extra = 2; }
    else if ((v & 0xF8) == 0xF0) { v &= 0x07; extra = 3; }
    else if ((v & 0xFC) == 0xF8) { v &= 0x03; extra = 4; }
    else if ((v & 0xFE) == 0xFC) { v &= 0x01; extra = 5; }
    else if (v == 0xFE) { v = 0; extra = 6; }
    else return false;
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= n || (p[i] & 0xC0) != 0x80)
            return false;
        v = (v << 6) | (p[i] & 0x3F);
    }
    if (bsCode == 1) blockSize = 192;
    else if (bsCode <= 5) blockSize = 576u << (bsCode - 2);
    else if (bsCode == 6) { if (i >= n) return false; blockSize = p[i] + 1u; i += 1; }
    else if (bsCode == 7) { if (i + 1 >= n) return false; blockSize = ((p[i] << 8) | p[i + 1]) + 1u; i += 2; }
    else blockSize = 256u << (bsCode - 8);
    if (srCode == 12) i += 1;
    else if (srCode == 13 || srCode == 14) i += 2;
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
bool flacReachesDeclaredEnd(TagLib::FLAC::File* f, const TagLib::FLAC::Properties* props) {
    const uint64_t total = props->sampleFrames();
    if (total == 0)
        return true; // length unknown to the encoder: nothing to compare with
    // STREAMINFO's largest block size, after an optional ID3v2 tag and the "fLaC" mark.
    long start = 0;
    f->seek(0);
    TagLib::ByteVector head = f->readBlock(10);
    if (head.size() >= 10 && head.startsWith("ID3")) {
        start = 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 |
                      (head[9] & 0x7F));
        if (head[5] & 0x10)
            start += 10;
    }
    f->seek(start);
    head = f->readBlock(4 + 4 + 4);
    if (head.size() < 12 || !head.startsWith("fLaC"))
        return false;
    const int maxBlock = (static_cast<unsigned char>(head[10]) << 8) | static_cast<unsigned char>(head[11]);

    const long size = f->length();
    constexpr long kTail = 64 * 1024;
    const long from = size > kTail ? size - kTail : 0;
    f->seek(from);
    const TagLib::ByteVector tail = f->readBlock(static_cast<unsigned long>(size - from));
    const auto* p = reinterpret_cast<const unsigned char*>(tail.data());
    const long n = static_cast<long>(tail.size());
    for (long i = n - 6; i >= 0; --i) {
        if (p[i] != 0xFF || (p[i + 1] & 0xFE) != 0xF8)
            continue;
        uint64_t first = 0;
        uint32_t block = 0;
        if (flacFrameHeader(p + i, n - i, maxBlock, first, block) && first < total &&
            first + block >= total)
            return true;
    }
    return false;
}

uint32_t be32(const TagLib::ByteVector& v, unsigned at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(v[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(v[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(v[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(v[at + 3]));
}

// The top-level atoms of a complete MP4 file tile it exactly; a cut file's last atom runs
// past its end.
bool mp4AtomsFitFile(TagLib::File* f) {
    const long long size = f->length();
    long long offset = 0;
    for (int count = 0; count < 256 && offset + 8 <= size; ++count) {
        f->seek(static_cast<long>(offset));
        const TagLib::ByteVector h = f->readBlock(16);
        if (h.size() < 8)
            return false;
        long long atom = be32(h, 0);
        if (atom == 1) {
            if (h.size() < 16)
                return false;
            atom = (static_cast<long long>(be32(h, 8)) << 32) | be32(h, 12);
        } else if (atom == 0) {
            return true; // runs to the end of the file by definition
        }
        if (atom < 8 || offset + atom > size)
            return false;
        offset += atom;
    }
    return true;
}

} // namespace

bool isPlausibleAudio(TagLib::File* file, const TagLib::AudioProperties* props) {
    if (!file || !file->isValid() || !props)
        return false;
    const int ms = props->lengthInMilliseconds();
    if (ms <= 0 || props->sampleRate() <= 0 || props->channels() <= 0)
        return false;

    bool lengthFromHeader = false;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        if (!mpegFramesChain(mpeg))
            return false;
        lengthFromHeader = true;
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        if (!flacReachesDeclaredEnd(flac, flac->audioProperties()))
            return false;
    } else if (dynamic_cast<TagLib::MP4::File*>(file)) {
        if (!mp4AtomsFitFile(file))
            return false;
        lengthFromHeader = true;
    } else if (dynamic_cast<TagLib::RIFF::File*>(file)) {
        lengthFromHeader = true;
    }

    // Where the length comes from a header (Xing frame count, WAV data size, MP4 duration),
    // the file must hold roughly the bytes that length needs at the stated bit rate. (Ogg
    // lengths come from the last page, so they are real by construction.)
    const int kbps = props->bitrate();
    if (lengthFromHeader && kbps > 0 && ms > 2000) {
        const double needed = kbps * 1000.0 / 8.0 * (ms / 1000.0);
        if (static_cast<double>(file->length()) < 0.7 * needed)
            return false;
    }
    return true;
}

} // namespace korvex
