// The search patterns of the library pages.
#include "pages/library/song_search.h"
#include "ui/wildcard_match.h"

#include <gtest/gtest.h>

using namespace korvex;

// The query goes through searchMask and the row text is upper-cased first, as the rows are stored.
// Each case therefore checks two things together: how a typed query becomes a mask, and how that
// mask is matched.
TEST(WildcardMatch, SearchTextsAgainstUpperCasedRows) {
    struct Case {
        const char* text;
        const char* query;
        bool match;
    } const cases[] = {
        {"Beatles", "beat?es", true}, // "?" is one character
        {"Beates", "beat?es", false}, // ... and never none
        {"Let It Be Beatles", "it*beat", true},
        {"The Beatles", "BEATLES", true},    // letter case does not count
        {"Live [Remastered]", "[rem", true}, // an unclosed "[" is a plain character
        {"Live Remastered", "[rem", false},
        {"Track 7", "track [0-9]", true}, // a closed set is a set
        {"Track x", "track [0-9]", false},
        {"Track x", "track [!0-9]", true},
        {"a]b", "]", true},
        {"ab", "", true}, // the mask "**" matches everything
        {"", "x", false},
    };
    for (const Case& c : cases) {
        // The failing text and query are streamed into the failure message, so a broken case names
        // itself.
        EXPECT_EQ(matchesMask(QString::fromUtf8(c.text).toUpper(),
                              searchMask(QString::fromUtf8(c.query))),
                  c.match)
            << c.text << " / " << c.query;
    }
}

// The text is 2000 'A's followed by one 'B'. In the failing pattern every star has to give up on
// every split before the match can fail. A matcher that retried all splits for each star in turn
// would not finish in a usable time on this input.
TEST(WildcardMatch, StarsBacktrackWithoutBlowingUp) {
    const QString text = QString(2000, u'A') + u'B';
    EXPECT_TRUE(matchesMask(text, QStringLiteral("*A*A*A*A*B*")));
    EXPECT_FALSE(matchesMask(text, QStringLiteral("*A*A*A*A*C*")));
}

TEST(SongSearch, MatchesTitleArtistAlbumAndFillsUnknownFields) {
    LibraryColumns c;
    // Each row has seven columns: the title, artist and album given, two empty fields, the path,
    // and the text "1:2".
    const auto add = [&c](const char* t, const char* a, const char* al, const char* path) {
        c.appendRow({QString::fromUtf8(t), QString::fromUtf8(a), QString::fromUtf8(al), QString(),
                     QString(), QString::fromUtf8(path), QStringLiteral("1:2")});
    };
    add("Yesterday", "Beatles", "Help", "/m/a.mp3");
    add("", "Queen", "Opera", "/m/Bohemian.mp3");
    add("Help", "Other", "Beatles Covers", "/m/c.mp3");
    SongSearchIndex index;
    // The index must be rebuilt from the columns before it is searched.
    index.rebuild(c);
    // Row 0 matches on its artist and row 2 on its album. The result lists the matching row
    // numbers in ascending order.
    EXPECT_EQ(index.search(QStringLiteral("beatles")), (QList<int>{0, 2}));
    // The two words sit in different columns of row 1 (artist and album) and still select that
    // row.
    EXPECT_EQ(index.search(QStringLiteral("queen opera")), (QList<int>{1}));
    // A query of only spaces gives no rows, unlike the empty mask in the wildcard test, which
    // matches everything.
    EXPECT_TRUE(index.search(QStringLiteral("   ")).isEmpty());
    // The genre is not searched.
    EXPECT_TRUE(index.search(QStringLiteral("1:2")).isEmpty());

    // Row 1 has an empty title, so the found copy takes the file name from its path,
    // "Bohemian.mp3". The empty genre and year get the filler text passed in.
    const LibraryColumns found = foundColumns(c, {1}, QStringLiteral("Unknown"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.title(0), u"Bohemian.mp3");
    EXPECT_EQ(found.artist(0), u"Queen");
    EXPECT_EQ(found.genre(0), u"Unknown");
    EXPECT_EQ(found.year(0), u"Unknown");
    EXPECT_EQ(found.path(0), u"/m/Bohemian.mp3");
}
