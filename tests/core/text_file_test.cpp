/*
 * Tests the text layer that reads and writes list and settings files. It detects the encoding from
 * the bytes, splits the text into lines, and writes CRLF lines back in the encoding that was read.
 * A file is replaced only when the whole write succeeded. Failed saves are announced through the
 * SaveFailures signal, once per file until it is saved again. Reads refuse anything that is not a
 * regular file or is too large before reading it, while Qt resource paths still read.
 */
#include "core/text_file.h"

#include "core/ini_file.h"
#include "core/regular_file.h"
#include "core/save_failures.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>

using namespace korvex;

namespace {
// One decoding case: the raw bytes, the encoding decodeText should report, and the lines
// splitLines should make of its text.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;
    QStringList lines;
};
} // namespace

TEST(TextCodec, DetectsEncodingAndSplitsLines) {
    const QString cyr = QStringLiteral("Кино");
    // A final line end adds no empty line, so "\r\n" alone is one empty line and empty input is
    // none. A lone CR ends a line, so two in a row leave an empty line between them. An odd last
    // UTF-16 byte is dropped, and only the first UTF-8 mark counts as the mark.
    const DecodeCase cases[] = {
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + QStringLiteral("Кино\r\nb\r\n").toUtf8(),
         TextEncoding::Utf8Bom, {cyr, QStringLiteral("b")}},
        {"utf16 le", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10), TextEncoding::Utf16LE,
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"utf16 be", QByteArray("\xFE\xFF\0a\0\n\0b", 8), TextEncoding::Utf16BE,
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"utf8 without mark", QStringLiteral("Кино\nx").toUtf8(), TextEncoding::Utf8,
         {cyr, QStringLiteral("x")}},
        {"legacy cp1251", QByteArray("\xCA\xE8\xED\xEE\r\n"), TextEncoding::Legacy, {cyr}},
        {"odd utf16 byte dropped", QByteArray("\xFF\xFE" "a\0b", 5), TextEncoding::Utf16LE,
         {QStringLiteral("a")}},
        {"lone CR and empty middle line", QByteArray("a\r\rb"), TextEncoding::Utf8,
         {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"empty", QByteArray(), TextEncoding::Utf8, {}},
        {"only a line end", QByteArray("\r\n"), TextEncoding::Utf8, {QString()}},
        {"bom only", QByteArray("\xFF\xFE"), TextEncoding::Utf16LE, {}},
        {"a second utf8 mark is content", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"),
         TextEncoding::Utf8Bom, {QStringLiteral("\uFEFFx")}},
    };
    for (const auto& c : cases) {
        const DecodedText d = decodeText(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding) << c.name;
        EXPECT_EQ(splitLines(d.text), c.lines) << c.name;
    }
}

TEST(TextCodec, LegacyBytesTheCodePageLacksBecomeReplacement) {
    // 0x98 is undefined in windows-1251.
    EXPECT_EQ(decodeLegacy(QByteArray("a\x98z")), QStringLiteral("a\uFFFDz"));
    // Each character the code page lacks becomes one '?', here the two after the space.
    EXPECT_EQ(encodeLegacy(QStringLiteral("Кино 日本")), QByteArray("\xCA\xE8\xED\xEE ??"));
}

TEST(TextFile, RoundTripKeepsEachEncodingByteForByte) {
    test::TempProgramFolder folder(false);
    // Each sample must survive a read followed by a write unchanged. That needs the reader to keep
    // the encoding, the mark and the CRLF line ends it found.
    const QByteArray samples[] = {
        QByteArray("\xEF\xBB\xBF") + QStringLiteral("Кино|x\r\n\r\ny\r\n").toUtf8(),
        QByteArray("\xFF\xFE") + QByteArray("a\0|\0\x1A\x04\r\0\n\0", 10),
        QByteArray("\xFE\xFF\0a\0\r\0\n", 8),
        QStringLiteral("Ärzte\r\n").toUtf8(),
        QByteArray("\xCA\xE8\xED\xEE\r\nabc\r\n"),
    };
    for (const QByteArray& bytes : samples) {
        folder.write(QStringLiteral("list.txt"), bytes);
        TextList list;
        ASSERT_TRUE(readTextFile(folder.file(QStringLiteral("list.txt")), list));
        ASSERT_TRUE(writeTextFile(folder.file(QStringLiteral("list.txt")), list));
        // The hex dump makes a mismatch readable whatever the encoding.
        EXPECT_EQ(folder.read(QStringLiteral("list.txt")), bytes) << bytes.toHex().constData();
    }
}

TEST(TextFile, WritesCrLfAndUtf16WithMark) {
    test::TempProgramFolder folder(false);
    ASSERT_TRUE(writeTextFile(folder.file(QStringLiteral("a.txt")),
                              {QStringLiteral("x"), QString()}, TextEncoding::Utf16LE));
    // 12 bytes: the two-byte mark, then x and two CRLF ends at two bytes per character. The empty
    // last line still gets its own line end.
    EXPECT_EQ(folder.read(QStringLiteral("a.txt")),
              QByteArray("\xFF\xFEx\0\r\0\n\0\r\0\n\0", 12));
}

TEST(TextFile, FailedWriteLeavesThePreviousFileWhole) {
    test::TempProgramFolder folder(false);
    const QString path = folder.file(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("old")}, TextEncoding::Utf8));

    // A full disk in the middle of the write: the file size limit makes write() fail after
    // 64 KiB, as ENOSPC would.
    QStringList big;
    // Each line takes over 70 bytes in UTF-16, and 20000 of them go far past the 64 KiB limit set
    // below.
    for (int i = 0; i < 20000; ++i)
        big.append(QStringLiteral("line %1 of a list that no longer fits").arg(i));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = writeTextFile(path, big, TextEncoding::Utf16LE);
    // The limit is restored before any check, so a failed expectation cannot leave it in place for
    // later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(folder.read(QStringLiteral("keep.txt")), QByteArray("old\r\n"));

    // A target that cannot be replaced (a folder) fails too and leaves nothing behind.
    QDir().mkpath(folder.file(QStringLiteral("dir.txt")));
    EXPECT_FALSE(writeTextFile(folder.file(QStringLiteral("dir.txt")), {QStringLiteral("x")},
                               TextEncoding::Utf8));
    // Only keep.txt is left: neither failed write left a temporary file beside its target.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

TEST(TextFile, AFailedSaveIsAnnouncedOncePerFileUntilItSucceeds) {
    test::TempProgramFolder folder(false);
    QStringList announced;
    // The signal comes from a process-wide instance, so the connection is dropped at the end. A
    // later emit would otherwise reach a lambda holding this test's list after it is gone.
    const QMetaObject::Connection c = QObject::connect(
        &SaveFailures::instance(), &SaveFailures::saveFailed,
        [&announced](const QString& name) { announced << name; });
    // A folder that is not there: no temporary file can be made beside the target.
    const QString list = folder.file(QStringLiteral("zunosys/gone/a.list"));
    const QString other = folder.file(QStringLiteral("zunosys/gone/b.list"));
    EXPECT_FALSE(writeFileAtomic(list, "x"));
    // A second failure of the same file is not announced again. Names are given relative to the
    // program folder.
    EXPECT_FALSE(writeFileAtomic(list, "x"));
    EXPECT_FALSE(writeFileAtomic(other, "x"));
    EXPECT_EQ(announced, (QStringList{QStringLiteral("zunosys/gone/a.list"),
                                      QStringLiteral("zunosys/gone/b.list")}));
    // Saved once, the file is announced again at its next failure.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("zunosys/gone"))));
    EXPECT_TRUE(writeFileAtomic(list, "x"));
    ASSERT_TRUE(QDir(folder.file(QStringLiteral("zunosys/gone"))).removeRecursively());
    // a.list is announced again because it was saved in between. b.list never was, so its second
    // failure stays silent, leaving three announcements.
    EXPECT_FALSE(writeFileAtomic(list, "x"));
    EXPECT_FALSE(writeFileAtomic(other, "x"));
    EXPECT_EQ(announced.size(), 3);
    EXPECT_EQ(announced.value(2), QStringLiteral("zunosys/gone/a.list"));
    // Outside the program folder the whole path is named.
    EXPECT_FALSE(writeFileAtomic(QStringLiteral("/nonexistent-korvex/x.ini"), "x"));
    EXPECT_EQ(announced.value(3), QStringLiteral("/nonexistent-korvex/x.ini"));
    QObject::disconnect(c);
}

TEST(TextFile, MissingFileReadsAsFailure) {
    TextList list;
    QString error;
    EXPECT_FALSE(readTextFile(QStringLiteral("/nonexistent/korvex/x.txt"), list, &error));
    EXPECT_TRUE(list.lines.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// Lists are read only from regular files of a sane size: a FIFO named "x.zpl" is refused
// without waiting for a writer, and a multi-GB file is refused before a byte of it is read.
TEST(TextFile, SpecialAndOversizedFilesAreRefusedUnread) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("x.zpl"));
    TextList list;
    QString error;
    IniFile ini;
    // Both readTextFile and IniFile::load must return at once for a FIFO rather than wait for a
    // writer to open it.
    EXPECT_TRUE(test::returnsWithoutWriter(fifo, [&] {
        EXPECT_FALSE(readTextFile(fifo, list, &error));
        EXPECT_FALSE(ini.load(fifo));
    }));
    EXPECT_EQ(error, QStringLiteral("not a regular file"));

    const QString huge = dir.filePath(QStringLiteral("huge.m3u"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing makes a sparse 3 GiB file, so the size check is tested without writing its
        // content.
        ASSERT_TRUE(f.resize(3LL * 1024 * 1024 * 1024)); // sparse: no disk used
    }
    EXPECT_FALSE(readTextFile(huge, list, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("larger than"))) << error.toStdString();

    QByteArray bytes;
    ASSERT_TRUE(writeFileAtomic(dir.filePath(QStringLiteral("small.txt")), "12345"));
    EXPECT_TRUE(readRegularFile(dir.filePath(QStringLiteral("small.txt")), 5, bytes));
    EXPECT_EQ(bytes, QByteArray("12345"));
    // With a limit of 4, the five-byte file is refused and the output is emptied, even though it
    // held those bytes from the call before.
    EXPECT_FALSE(readRegularFile(dir.filePath(QStringLiteral("small.txt")), 4, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    // Built-in defaults (Qt resources) still read.
    EXPECT_TRUE(readTextFile(QStringLiteral(":/defaults/lang.par"), list));
}
