// The pure text rules of the radio folder: list lines, list names, directory playlists and
// the catalogue's answers.
#include "core/text_codec.h"
#include "radio/catalogue_parse.h"
#include "radio/directory_playlist.h"
#include "radio/list_name.h"
#include "radio/radio_line.h"

#include <gtest/gtest.h>

using namespace korvex;

// The name is the text before the first "|", and the address runs to a second "|", if any.
// Anything after that is dropped, and missing parts stay empty instead of refusing the line.
TEST(RadioLine, LineRules) {
    struct Case {
        const char16_t* line;
        const char16_t* name;
        const char16_t* address;
    } cases[] = {
        {u"Radio One|http://one.example/stream", u"Radio One", u"http://one.example/stream"},
        {u"Just a name", u"Just a name", u""},                    // no "|"
        {u"A|http://a.example|ignored", u"A", u"http://a.example"}, // two "|"
        {u"", u"", u""},                                          // empty line: an empty row
        {u"|http://b.example", u"", u"http://b.example"},
        {u"Name|", u"Name", u""},
        {u"||", u"", u""},
    };
    for (const Case& c : cases) {
        const RadioStation s = parseRadioLine(QString::fromUtf16(c.line));
        EXPECT_EQ(s.name, QString::fromUtf16(c.name)) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(s.address, QString::fromUtf16(c.address)) << QString::fromUtf16(c.line).toStdString();
    }
}

TEST(RadioLine, JoinedLineKeepsTwoFieldsOnOneLine) {
    EXPECT_EQ(radioLine(QStringLiteral("A|B"), QStringLiteral("http://x|y")),
              QStringLiteral("AB|http://xy"));
    EXPECT_EQ(radioLine(QStringLiteral("two\r\nlines"), QStringLiteral("http://x\n")),
              QStringLiteral("twolines|http://x"));
    QStringList names, addresses;
    // Fills two parallel lists, one entry per input line. A line without "|" gets an empty
    // address, and an empty line gets both fields empty.
    splitRadioLines({QStringLiteral("a|1"), QStringLiteral("b"), QString()}, names, addresses);
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
    EXPECT_EQ(addresses, (QStringList{QStringLiteral("1"), QString(), QString()}));
}

TEST(RadioLine, ListNames) {
    // "console" and "COM10" are accepted while "con", "Com1", "lpt9" and "NUL.txt" are refused, so
    // only exact device names are refused, in any case and with or without an extension. Length:
    // 251 characters pass and 252 fail. 130 two-byte characters also fail, so the byte length in
    // UTF-8 is checked as well.
    const QStringList good = {QStringLiteral("Jazz"), QStringLiteral("Rock & Roll (live)"),
                              QString::fromUtf16(u"Радио Москва"), QStringLiteral("a.b"),
                              QStringLiteral("console"), QStringLiteral("COM10"), QString(251, u'x')};
    for (const QString& name : good)
        EXPECT_TRUE(listNameProblem(name).isEmpty()) << name.toStdString();
    const QStringList bad = {QString(), QStringLiteral("a/b"), QStringLiteral("..\\up"),
                             QStringLiteral(".."), QStringLiteral("."), QStringLiteral(".hidden"),
                             QStringLiteral("a:b"), QStringLiteral("what?"), QStringLiteral("x*"),
                             QStringLiteral("a\"b"), QStringLiteral("<a>"), QStringLiteral("a|b"),
                             QStringLiteral("tab\there"), QStringLiteral("nl\nhere"),
                             QStringLiteral("ends."), QStringLiteral("ends "),
                             QStringLiteral("con"), QStringLiteral("NUL.txt"),
                             QStringLiteral("Com1"), QStringLiteral("lpt9"), QString(252, u'x'),
                             QString(130, QChar(0x0416))}; // 260 bytes in UTF-8
    for (const QString& name : bad)
        EXPECT_FALSE(listNameProblem(name).isEmpty()) << name.toStdString();
    // The message for a refused name quotes the offending character.
    EXPECT_TRUE(listNameProblem(QStringLiteral("a/b")).contains(u'/'));
}

TEST(RadioLine, DirectoryPlaylists) {
    struct Case {
        QStringList lines;
        RadioStation expected;
    } cases[] = {
        // The three-line playlist of a directory link: the title alone, the stream address.
        {{QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:-1,Radio Paradise - Main Mix"),
          QStringLiteral("http://stream.radioparadise.com/mp3-192")},
         {QStringLiteral("Radio Paradise - Main Mix"), QStringLiteral("http://stream.radioparadise.com/mp3-192")}},
        // A bare address: both name and address.
        {{QStringLiteral("http://ice1.somafm.com/groovesalad-128-mp3")},
         {QStringLiteral("http://ice1.somafm.com/groovesalad-128-mp3"),
          QStringLiteral("http://ice1.somafm.com/groovesalad-128-mp3")}},
        // The marker's line is the last: the title is the address too.
        {{QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:-1,http://x.example/live")},
         {QStringLiteral("http://x.example/live"), QStringLiteral("http://x.example/live")}},
        // No marker: first line title, second address.
        {{QStringLiteral("My Station"), QStringLiteral("http://y.example/s"), QStringLiteral("junk")},
         {QStringLiteral("My Station"), QStringLiteral("http://y.example/s")}},
        // PLS from a directory.
        {{QStringLiteral("[playlist]"), QStringLiteral("NumberOfEntries=2"),
          QStringLiteral("File1=http://z.example:8000/"), QStringLiteral("Title1=(#1 - 5/100) Zed FM"),
          QStringLiteral("File2=http://z2.example/")},
         {QStringLiteral("(#1 - 5/100) Zed FM"), QStringLiteral("http://z.example:8000/")}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stationFromDirectoryPlaylist(c.lines), c.expected) << c.lines.join(u'/').toStdString();
    }
    // Line ends of any platform.
    const QStringList crlf = splitLines(QStringLiteral("#EXTM3U\r\n#EXTINF:-1, Title \r\nhttp://a/\r\n"));
    EXPECT_EQ(stationFromDirectoryPlaylist(crlf), (RadioStation{QStringLiteral("Title"), QStringLiteral("http://a/")}));
}

// Index lines are name|file. Lines without a separator are dropped, and so are lines whose file
// name climbs upward, has a slash, is a bare dot or is empty, or whose name holds a control byte.
// A third field is ignored.
TEST(CatalogueParse, IndexKeepsUsableCategoriesOnly) {
    const QByteArray body = "Rock|rock.zrl\r\n"
                            "Jazz & Blues|jazz blues.txt\r\n"
                            "no separator line\r\n"
                            "Escape|../hub/index\r\n"
                            "Slash|a/b\r\n"
                            "Dot|.\r\n"
                            "Empty|\r\n"
                            "Bin\x01ary|x\r\n"
                            "Extra|chart.m|whatever\r\n"
                            "\xD0\xA0\xD0\xBE\xD0\xBA|ru.m\r\n";
    const QList<CatalogueCategory> got = parseCatalogueIndex(body);
    const QList<CatalogueCategory> want = {
        {QStringLiteral("Rock"), QStringLiteral("rock.zrl")},
        {QStringLiteral("Jazz & Blues"), QStringLiteral("jazz blues.txt")},
        {QStringLiteral("Extra"), QStringLiteral("chart.m")},
        {QString::fromUtf16(u"Рок"), QStringLiteral("ru.m")},
    };
    EXPECT_EQ(got, want);
    // An HTML error page and binary bytes give no categories rather than junk entries.
    EXPECT_TRUE(parseCatalogueIndex("<html><body>502 Bad Gateway</body></html>").isEmpty());
    EXPECT_TRUE(parseCatalogueIndex(QByteArray("\x89PNG\r\n\x1a\n\0\0|\x01\x02", 14)).isEmpty());
    // A broken transfer drops its last, possibly cut, line.
    EXPECT_EQ(parseCatalogueIndex("A|a.m\r\nB|b.", false).size(), 1);
    EXPECT_EQ(parseCatalogueIndex("A|a.m\r\nB|b.m\r\n", false).size(), 2);
}

// Only http, https and mms addresses survive. File URLs, plain paths, lines without an address,
// blank lines and a host with a control byte are dropped, and the third field of "Secure" is cut
// off.
TEST(CatalogueParse, CategoryKeepsStreamStations) {
    const QByteArray body = "Radio 1|http://r1.example/live\r\n"
                            "Secure|https://r2.example:8443/a.mp3|x\r\n"
                            "Old|mms://r3.example/s\r\n"
                            "Local|file:///etc/passwd\r\n"
                            "Path|/home/user/x.mp3\r\n"
                            "No address\r\n"
                            "\r\n"
                            "Bad|http://\x01/x\r\n";
    EXPECT_EQ(parseCatalogueCategory(body),
              (QStringList{QStringLiteral("Radio 1|http://r1.example/live"),
                           QStringLiteral("Secure|https://r2.example:8443/a.mp3"),
                           QStringLiteral("Old|mms://r3.example/s")}));
    EXPECT_TRUE(parseCatalogueCategory("<html>\n<p>Not found</p>\n</html>").isEmpty());
}

// The file name becomes one percent-encoded segment after "/radio/". Space, "&", "?" and "%" turn
// into %20, %26, %3F and %25, so the name cannot start a query or another path segment.
TEST(CatalogueParse, CategoryPathIsOneEncodedSegment) {
    EXPECT_EQ(catalogueCategoryPath(QStringLiteral("rock.zrl")), QStringLiteral("/radio/rock.zrl"));
    EXPECT_EQ(catalogueCategoryPath(QStringLiteral("jazz & blues?.m")),
              QStringLiteral("/radio/jazz%20%26%20blues%3F.m"));
    EXPECT_EQ(catalogueCategoryPath(QStringLiteral("100%")), QStringLiteral("/radio/100%25"));
    // ".." and a backslash are refused as catalogue file names.
    EXPECT_FALSE(isCatalogueFileName(QStringLiteral("..")));
    EXPECT_FALSE(isCatalogueFileName(QStringLiteral("a\\b")));
}
