/*
 * Checks a buffered TagLib stream against TagLib's own FileStream on the same file, counts the
 * system reads it makes for small reads near each other, and checks that an unopenable path gives
 * a closed, empty stream. The comparison test drives both streams with one shared random sequence
 * of seeks and reads. Any difference in position, length or bytes therefore fails at the exact
 * step where it first appears.
 */
#include "library/tag_read_stream.h"
#include "media_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <taglib/tfilestream.h>

#include <random>

namespace korvex {
namespace {

// The reader's stream must be indistinguishable from TagLib's own for everything TagLib asks
// while reading: random seeks from every origin (before the start, past the end) and reads of
// every size (inside one window, across two, larger than a window, past the end), compared
// step by step.
TEST(TagReadStreamTest, BehavesLikeTagLibsFileStream) {
    QTemporaryDir dir;
    constexpr long kWindow = TagReadStream::kWindow;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    // The file is three windows plus 1234 bytes, so reads can cross window boundaries and the last
    // window is only partly filled.
    ASSERT_TRUE(test::writeBytes(path, test::noise(static_cast<int>(3 * kWindow + 1234), 9)));
    const QByteArray name = QFile::encodeName(path);

    TagReadStream ours(path, name);
    TagLib::FileStream theirs(name.constData(), true);
    ASSERT_TRUE(ours.isOpen());
    ASSERT_TRUE(theirs.isOpen());
    EXPECT_EQ(ours.length(), theirs.length());
    EXPECT_STREQ(ours.name(), name.constData());

    const long size = theirs.length();
    // A fixed seed makes the sequence repeatable, so a reported step number can be reproduced.
    std::mt19937 random(5);
    auto pick = [&random](long lo, long hi) {
        return std::uniform_int_distribution<long>(lo, hi)(random);
    };
    const TagLib::IOStream::Position origins[] = {TagLib::IOStream::Beginning,
                                                  TagLib::IOStream::Current, TagLib::IOStream::End};
    for (int step = 0; step < 3000; ++step) {
        if (pick(0, 2) == 0) {
            const auto origin = origins[pick(0, 2)];
            // Offsets reach 100 bytes beyond the file size either way, so seeks from every origin
            // can land before the start or past the end.
            const long offset = pick(-size - 100, size + 100);
            ours.seek(offset, origin);
            theirs.seek(offset, origin);
        } else {
            static const long kSizes[] = {0,    1,           4,       10,          128,
                                          1024, kWindow - 1, kWindow, kWindow + 1, 40000};
            // One read in four takes a fixed size aimed at window edges, for example kWindow - 1,
            // kWindow and kWindow + 1; the rest are random sizes up to two windows.
            const long length = pick(0, 3) == 0 ? kSizes[pick(0, 9)] : pick(0, 2 * kWindow);
            const TagLib::ByteVector a = ours.readBlock(static_cast<unsigned long>(length));
            const TagLib::ByteVector b = theirs.readBlock(static_cast<unsigned long>(length));
            ASSERT_EQ(a.size(), b.size()) << "step " << step << " read " << length;
            ASSERT_TRUE(a == b) << "step " << step << " read " << length;
        }
        // Positions are compared after every step, because a seek has no result of its own to
        // compare.
        ASSERT_EQ(ours.tell(), theirs.tell()) << "step " << step;
    }
}

TEST(TagReadStreamTest, SmallReadsNearEachOtherCostOneSystemRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    ASSERT_TRUE(test::writeBytes(path, test::noise(100000, 3)));
    TagReadStream s(path, QFile::encodeName(path));
    for (long at : {0L, 10L, 4000L, 200L, 12000L}) {
        s.seek(at);
        EXPECT_EQ(s.readBlock(128).size(), 128u);
    }
    // All five reads, with the highest ending at 12128, must be served by the single fill the
    // first read caused.
    EXPECT_EQ(s.systemReads(), 1);
    s.seek(-128, TagLib::IOStream::End); // an ID3v1 tag's place
    EXPECT_EQ(s.readBlock(128).size(), 128u);
    s.seek(-160, TagLib::IOStream::End);
    EXPECT_EQ(s.readBlock(32).size(), 32u);
    // The read at 160 bytes before the end must be served from the window the tail read filled, so
    // the count only reaches two.
    EXPECT_EQ(s.systemReads(), 2);
}

TEST(TagReadStreamTest, MissingFileIsClosedAndEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.mp3"));
    TagReadStream s(path, QFile::encodeName(path));
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.length(), 0);
    // A closed stream reports zero length and returns nothing rather than failing.
    EXPECT_TRUE(s.readBlock(100).isEmpty());
}

} // namespace
} // namespace korvex
