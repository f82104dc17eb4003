// The stream the tag reader hands TagLib instead of letting it open the file by name.
//
// TagLib's own file stream goes through stdio and asks the system for the file's length on
// every read (a seek to the end and back), and every seek drops stdio's buffer: reading one
// file's tags costs it some forty system calls, most of them for bytes it already had. This
// stream knows the length from the open, keeps its position itself, and serves small reads
// from a few cached, aligned windows of the file, so the same bytes cost a handful of reads.
// It gives TagLib exactly what TagLib's stream would: the same bytes for every read, the same
// position after every seek (one before the start is refused, one past the end is kept).
//
// Read-only: the write operations do nothing. One stream serves one thread at a time. It holds
// its windows (64 kB) itself: make it a local of the reading call.
#pragma once
#include <QByteArray>
#include <QFile>

#include <taglib/tiostream.h>

namespace korvex {

class TagReadStream final : public TagLib::IOStream {
public:
    // `path` is opened read-only; `name` is what TagLib sees as the file's name (its encoded
    // form: TagLib picks the reader by its extension).
    TagReadStream(const QString& path, const QByteArray& name);
    ~TagReadStream() override;

    TagLib::FileName name() const override { return name_.constData(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return open_; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return pos_; }
    long length() override { return size_; }
    void truncate(long) override {}

    // System reads made so far (for tests and benchmarks).
    int systemReads() const { return systemReads_; }

    static constexpr long kWindow = 16 * 1024;
    static constexpr int kWindows = 4;

private:
    struct Window {
        long start = -1; // file offset, a multiple of kWindow; -1: empty
        long size = 0;   // bytes held (less than kWindow at the end of the file)
        unsigned use = 0;
    };

    // The index of the window that starts at `start`, read in if it is not held.
    int window(long start);
    const char* windowData(int i) const { return data_[i]; }
    // Reads up to `n` bytes at `offset` into `to`; the count read.
    long readAt(long offset, char* to, long n);

    QByteArray name_;
    QFile file_;
    bool open_ = false;
    long size_ = 0;
    long pos_ = 0;     // TagLib's position
    long filePos_ = 0; // the file's own position, to skip seeks that change nothing
    int systemReads_ = 0;
    unsigned useClock_ = 0;
    Window windows_[kWindows];
    // In the object, left uninitialised: a heap block of this size per file would cost more
    // than the reads it saves (every such allocation makes the C library tidy its heap).
    char data_[kWindows][kWindow];
};

} // namespace korvex
