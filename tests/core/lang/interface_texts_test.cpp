// Loading a language's texts: the folder named in lang.par, and English for what a language lacks.
#include "core/lang/interface_texts.h"
#include "core/text_file.h"
#include "test_support.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Reads from the source data folder, not the temporary program folder, so expected texts come from
// the shipped files.
QStringList shippedLines(const char* relative) {
    return readLines(QStringLiteral(KORVEX_SOURCE_DATA_DIR "/") + QLatin1String(relative));
}

// Each line is followed by CRLF, the last one included.
QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

TEST(InterfaceTexts, RussianNamedInLangParIsReadFromItsOwnFolder) {
    test::TempProgramFolder folder;
    folder.write(QStringLiteral("lang.par"), "rus\r\n");
    // A marker proves the text comes from lang/rus/main.lands of the program folder.
    QStringList rus = shippedLines("lang/rus/main.lands");
    // Ensures the shipped Russian file reaches text 385, so the empty fallback list checked below
    // shows that nothing was borrowed.
    ASSERT_GT(rus.size(), 385);
    rus[13] = QStringLiteral("Исполнитель (проверка)");
    // The file is written with a UTF-8 byte order mark ahead of the CRLF lines.
    folder.write(QStringLiteral("lang/rus/main.lands"), "\xEF\xBB\xBF" + crlfLines(rus));

    EXPECT_TRUE(loadCurrentInterfaceTexts());
    const InterfaceTexts& texts = InterfaceTexts::current();
    EXPECT_EQ(texts.folder(), QStringLiteral("rus"));
    EXPECT_EQ(itext(13), QStringLiteral("Исполнитель (проверка)"));
    EXPECT_EQ(itext(12), rus[12]);
    // A full-length file borrows no number from English.
    EXPECT_TRUE(texts.fallbackNumbers().isEmpty());
}

TEST(InterfaceTexts, ShortFileBorrowsEachMissingTextFromEnglish) {
    test::TempProgramFolder folder;
    const QStringList english = shippedEnglishTexts();
    ASSERT_GT(english.size(), 385);
    // Fourteen lines, one of them empty: texts 0-13 are the language's own except the empty one.
    QStringList own;
    for (int n = 0; n < 14; ++n)
        own << (n == 5 ? QString() : QStringLiteral("own %1").arg(n));
    folder.write(QStringLiteral("lang/short/main.lands"), crlfLines(own));

    InterfaceTexts texts;
    EXPECT_TRUE(texts.load(QStringLiteral("short")));
    EXPECT_EQ(texts.text(13), QStringLiteral("own 13"));
    EXPECT_EQ(texts.text(5), english[5]);
    EXPECT_EQ(texts.text(14), english[14]);
    EXPECT_EQ(texts.text(385), english[385]);
    // The borrowed lines bring the size up to the English length.
    EXPECT_EQ(texts.size(), english.size());
    EXPECT_TRUE(texts.fallbackNumbers().contains(5));
    EXPECT_TRUE(texts.fallbackNumbers().contains(385));
    EXPECT_FALSE(texts.fallbackNumbers().contains(13));
    // A number outside the table, whether very large or negative, gives an empty string rather
    // than English.
    EXPECT_EQ(texts.text(100000), QString());
    EXPECT_EQ(texts.text(-1), QString());
}

TEST(InterfaceTexts, MissingLanguageFileGivesTheEnglishTexts) {
    test::TempProgramFolder folder;
    InterfaceTexts texts;
    EXPECT_FALSE(texts.load(QStringLiteral("nosuchlanguage")));
    // A failed load still leaves the whole English table in place, and load reports false.
    EXPECT_EQ(texts.lines(), shippedEnglishTexts());
    EXPECT_EQ(texts.text(13), QStringLiteral("Artist"));
}

TEST(InterfaceTexts, OtherFilesOfTheFolderFallBackToTheirOwnEnglish) {
    test::TempProgramFolder folder;
    folder.write(QStringLiteral("lang/short/update.lands"), "only one\r\n");
    InterfaceTexts update;
    // Each file in a folder borrows from the English file of the same name, not from main.lands.
    update.load(QStringLiteral("short"), QStringLiteral("update.lands"));
    EXPECT_EQ(update.text(0), QStringLiteral("only one"));
    EXPECT_EQ(update.text(5), shippedEnglishTexts(QStringLiteral("update.lands"))[5]);
    InterfaceTexts confirm;
    confirm.load(QStringLiteral("short"), QStringLiteral("lang.lands"));
    // lang/short/lang.lands does not exist, so every text in it comes from English.
    EXPECT_EQ(confirm.text(0), QStringLiteral("Continue in English"));
}

TEST(InterfaceTexts, LangParNamesTheFolderOrEnglishIsUsed) {
    struct Case {
        const char* file; // nullptr: no lang.par at all
        const char* folder;
    };
    // Only the first line of lang.par is used, trimmed and without a byte order mark. An empty
    // name, a name with a slash, "..", or a missing file all fall back to "eng".
    const Case cases[] = {
        {"rus\r\n", "rus"},
        {" rus \r\nignored\r\n", "rus"},
        {"\xEF\xBB\xBFrus\r\n", "rus"},
        {"", "eng"},
        {"\r\n", "eng"},
        {"../../etc\r\n", "eng"},
        {"lang/rus\r\n", "eng"},
        {"..\r\n", "eng"},
        {nullptr, "eng"},
    };
    for (const Case& c : cases) {
        test::TempProgramFolder folder;
        if (c.file)
            folder.write(QStringLiteral("lang.par"), c.file);
        else
            QFile::remove(folder.file(QStringLiteral("lang.par")));
        EXPECT_EQ(currentLanguageFolder(), QLatin1String(c.folder)) << (c.file ? c.file : "none");
    }
}

TEST(InterfaceTexts, UnsafeFolderNameReadsEnglishNotAFileOutsideLang) {
    test::TempProgramFolder folder;
    // This file would be read if "../secret" were joined under lang/ as given, since
    // lang/../secret/main.lands is this path.
    folder.write(QStringLiteral("secret/main.lands"), "not a text file of ours\r\n");
    InterfaceTexts texts;
    texts.load(QStringLiteral("../secret"));
    EXPECT_EQ(texts.folder(), QStringLiteral("eng"));
    EXPECT_EQ(texts.text(0), shippedEnglishTexts()[0]);
}

} // namespace
} // namespace korvex
