// Desktop links: the launcher file's name and numbering, its command line, its executable
// mark, and the link command `C7` of an open album or artist.
#include "menu_fixture.h"
#include "pages/library/desktop_link.h"
#include "pages/library/group_header.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

using namespace korvex;
using korvex::test::MenuFixture;

namespace {

// Returns the text after "Exec=" on the first line that starts with it; empty if the file cannot
// be opened or has no such line.
QString execLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

} // namespace

TEST(DesktopLink, ExecLineQuotesTheExecutableCodeAndEncodedName) {
    struct Case {
        LinkKind kind;
        QString executable, name, exec;
    };
    // An album writes code "04" and an artist "05"; spaces in the name become "|", while the
    // executable keeps its spaces inside quotes.
    const Case cases[] = {
        {LinkKind::Album, QStringLiteral("/opt/korvex/Korvex"), QStringLiteral("Greatest Hits"),
         QStringLiteral(R"("/opt/korvex/Korvex" "04" "Greatest|Hits")")},
        {LinkKind::Artist, QStringLiteral("/opt/my player/Korvex"), QStringLiteral("AC/DC"),
         QStringLiteral(R"("/opt/my player/Korvex" "05" "AC/DC")")},
        // Quotes, dollars, back quotes and backslashes are escaped twice; "%" is doubled.
        {LinkKind::Album, QStringLiteral("/k/Korvex"), QStringLiteral(R"(Say "$5" `now` \ 100%)"),
         QStringLiteral(R"("/k/Korvex" "04" "Say|\\"\\$5\\"|\\`now\\`|\\\\|100%%")")},
    };
    // A quote, a dollar, a back quote or a backslash first gets one backslash for the quoted
    // argument, and that backslash is doubled again by the key's string escaping, so a quote ends
    // up as three characters; a "%" would start a field code, hence "%%".
    for (const Case& c : cases) {
        const QString entry = QString::fromUtf8(desktopLinkEntry(c.executable, c.kind, c.name));
        EXPECT_TRUE(entry.startsWith(u"[Desktop Entry]\n")) << c.name.toStdString();
        EXPECT_TRUE(entry.contains(u"\nType=Application\n"));
        EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + c.exec + u'\n')) << entry.toStdString();
    }
    // A line break in a name cannot start a key of its own.
    const QString broken = QString::fromUtf8(
        desktopLinkEntry(QStringLiteral("/k/Korvex"), LinkKind::Album, QStringLiteral("A\nExec=rm")));
    // The name's line break must not leave a line in the entry that begins with its own "Exec=".
    EXPECT_FALSE(broken.contains(u"\nExec=rm"));
    // Encoding and decoding turns spaces into "|" and back, so a "|" typed in a name returns as a
    // space.
    EXPECT_EQ(decodeLinkName(encodeLinkName(QStringLiteral("Greatest Hits"))), u"Greatest Hits");
    EXPECT_EQ(decodeLinkName(QStringLiteral("A|B")), u"A B");
}

TEST(DesktopLink, FileIsNamedAfterTheGroupNumberedAndExecutable) {
    test::TempProgramFolder tmp;
    const QString desktop = tmp.file(QStringLiteral("Desktop"));
    QDir().mkpath(desktop);
    const QString exe = QStringLiteral("/opt/korvex/Korvex");

    // The same group linked three times gives a plain name and then "(1)" and "(2)" instead of
    // overwriting.
    const QString first = createDesktopLink(desktop, exe, LinkKind::Album, QStringLiteral("Greatest Hits"));
    const QString second = createDesktopLink(desktop, exe, LinkKind::Album, QStringLiteral("Greatest Hits"));
    const QString third = createDesktopLink(desktop, exe, LinkKind::Album, QStringLiteral("Greatest Hits"));
    EXPECT_EQ(first, desktop + QStringLiteral("/Greatest Hits.desktop"));
    EXPECT_EQ(second, desktop + QStringLiteral("/Greatest Hits(1).desktop"));
    EXPECT_EQ(third, desktop + QStringLiteral("/Greatest Hits(2).desktop"));
    // Both the first and the second file carry the same Exec line and the owner's execute bit.
    for (const QString& p : {first, second}) {
        EXPECT_EQ(execLine(p), QStringLiteral(R"("/opt/korvex/Korvex" "04" "Greatest|Hits")"));
        EXPECT_TRUE(QFileInfo(p).permissions() & QFileDevice::ExeOwner);
    }

    // Names never reach outside the desktop folder nor hide the file.
    const QString slashes = createDesktopLink(desktop, exe, LinkKind::Artist, QStringLiteral("../AC/DC"));
    EXPECT_EQ(QFileInfo(slashes).absolutePath(), QFileInfo(desktop).absoluteFilePath());
    EXPECT_EQ(QFileInfo(slashes).fileName(), u"_AC_DC.desktop");
    EXPECT_EQ(execLine(slashes), QStringLiteral(R"("/opt/korvex/Korvex" "05" "../AC/DC")"));

    // No desktop folder: nothing written, and the caller hears of it.
    EXPECT_TRUE(createDesktopLink(tmp.file(QStringLiteral("none")), exe, LinkKind::Album, QStringLiteral("X")).isEmpty());
    EXPECT_TRUE(createDesktopLink(QString(), exe, LinkKind::Album, QStringLiteral("X")).isEmpty());
}

TEST(DesktopLink, LinkCommandWritesTheOpenAlbumOrArtistAndReportsFailure) {
    MenuFixture f;
    GroupHeader* header = f.pages->groupHeader();
    const QString desktop = f.folder.file(QStringLiteral("Desktop"));
    QDir().mkpath(desktop);
    // The header's desktop folder, executable and message display are replaced so no real desktop
    // or dialog is touched.
    header->desktopFolder = [&desktop] { return desktop; };
    header->executable = [] { return QStringLiteral("/opt/korvex/Korvex"); };
    QStringList messages;
    header->showMessage = [&messages](const QString& m) { messages.append(m); };

    // The link name "Greatest|Hits" opens the album "Greatest Hits", and C7 names its file with
    // the space.
    f.pages->openAlbumLink(QStringLiteral("Greatest|Hits"));
    f.entry("C7")->trigger();
    EXPECT_EQ(execLine(desktop + QStringLiteral("/Greatest Hits.desktop")),
              QStringLiteral(R"("/opt/korvex/Korvex" "04" "Greatest|Hits")"));

    f.pages->openGroup(GroupKind::Artist, QStringLiteral("Queen"));
    f.entry("C7")->trigger();
    EXPECT_EQ(execLine(desktop + QStringLiteral("/Queen.desktop")), QStringLiteral(R"("/opt/korvex/Korvex" "05" "Queen")"));
    // Neither link produced a message, so both succeeded.
    EXPECT_TRUE(messages.isEmpty());

    // The link the file starts with opens the same album again.
    f.pages->openAlbumLink(QStringLiteral("Greatest|Hits"));
    EXPECT_EQ(f.shownTitles(), (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));

    // With an empty desktop folder C7 writes nothing and reports exactly one message.
    header->desktopFolder = [] { return QString(); };
    f.entry("C7")->trigger();
    EXPECT_EQ(messages.size(), 1);
}
