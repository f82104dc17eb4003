#include "library/tag_read_stream.h"

#include "core/regular_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace korvex {

TagReadStream::TagReadStream(const QString& path, const QByteArray& name)
    : name_(name), file_(path) {
    // Unbuffered: the windows are the buffer.
    open_ = openRegularFile(file_, QIODevice::Unbuffered);
    if (open_) {
        const qint64 size = file_.size();
        size_ = size > 0 && size < std::numeric_limits<long>::max() ? static_cast<long>(size) : 0;
    }
}

TagReadStream::~TagReadStream() = default;

void TagReadStream::seek(long offset, Position p) {
    if (!open_)
        return;
    const long base = p == Beginning ? 0 : p == Current ? pos_ : size_;
    // As a failed fseek does, a position before the start (or past what a long holds) leaves
    // the position alone.
    if (offset > 0 && base > std::numeric_limits<long>::max() - offset)
        return;
    if (base + offset < 0)
        return;
    pos_ = base + offset;
}

long TagReadStream::readAt(long offset, char* to, long n) {
    // Asking for no more than the file holds spares the read that would only find its end.
    n = std::min(n, size_ - offset);
    if (n <= 0)
        return 0;
    if (filePos_ != offset) {
        if (!file_.seek(offset))
            return 0;
        filePos_ = offset;
    }
    long done = 0;
    while (done < n) {
        const qint64 got = file_.read(to + done, n - done);
        ++systemReads_;
        if (got <= 0)
            break;
        done += static_cast<long>(got);
    }
    filePos_ += done;
    return done;
}

int TagReadStream::window(long start) {
    int victim = 0;
    for (int i = 0; i < kWindows; ++i) {
        if (windows_[i].start == start) {
            windows_[i].use = ++useClock_;
            return i;
        }
        if (windows_[i].use < windows_[victim].use)
            victim = i;
    }
    Window& w = windows_[victim];
    w.start = start;
    w.size = readAt(start, data_[victim], kWindow);
    w.use = ++useClock_;
    return victim;
}

TagLib::ByteVector TagReadStream::readBlock(unsigned long length) {
    if (!open_ || length == 0 || pos_ >= size_)
        return {};
    const long want = static_cast<long>(
        std::min<unsigned long>(length, static_cast<unsigned long>(size_ - pos_)));
    if (want > kWindow) {
        // Large blocks (pictures, whole tags) go straight into their vector.
        TagLib::ByteVector out(static_cast<unsigned int>(want), '\0');
        const long got = readAt(pos_, out.data(), want);
        out.resize(static_cast<unsigned int>(got));
        pos_ += got;
        return out;
    }
    // A small block lies in one window or two.
    const long first = pos_ / kWindow * kWindow;
    int a = window(first);
    const long offset = pos_ - first;
    if (offset + want <= windows_[a].size) {
        TagLib::ByteVector out(windowData(a) + offset, static_cast<unsigned int>(want));
        pos_ += want;
        return out;
    }
    TagLib::ByteVector out(static_cast<unsigned int>(want), '\0');
    long got = std::max(0L, windows_[a].size - offset);
    std::memcpy(out.data(), windowData(a) + offset, static_cast<size_t>(got));
    if (windows_[a].size == kWindow) {
        const int b = window(first + kWindow);
        const long more = std::min(want - got, windows_[b].size);
        std::memcpy(out.data() + got, windowData(b), static_cast<size_t>(more));
        got += more;
    }
    out.resize(static_cast<unsigned int>(got));
    pos_ += got;
    return out;
}

} // namespace korvex
