/*
 * Tests how bar-separated field lines are split and joined. An empty line splits into one empty
 * field, and empty fields between or after bars are kept. Joining deletes bars and line breaks
 * from each value, so the field count survives a round trip.
 */
#include "core/fields.h"

#include <gtest/gtest.h>

using namespace korvex;

TEST(Fields, SplitFields) {
    const struct {
        QString line;
        QStringList fields;
    } cases[] = {
        {QString(), {QString()}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a|b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a||b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("|"), {QString(), QString()}},
        {QStringLiteral("a|"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("t|a|al|g|1999|/x/y.mp3|3:5"),
         {QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("g"),
          QStringLiteral("1999"), QStringLiteral("/x/y.mp3"), QStringLiteral("3:5")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFields(c.line), c.fields) << c.line.toStdString();
    // A separator longer than one character works the same way, and a trailing separator still
    // yields an empty last field.
    EXPECT_EQ(SplitFields(QStringLiteral("a--b--"), QStringLiteral("--")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
}

TEST(Fields, JoinDeletesTheSeparatorFromValues) {
    // A bar inside a value is deleted, not escaped. "a|b" becomes "ab" and the value "|" becomes
    // an empty field, which gives "ab||c".
    EXPECT_EQ(JoinFields({QStringLiteral("a|b"), QStringLiteral("|"), QStringLiteral("c")}),
              QStringLiteral("ab||c"));
    EXPECT_EQ(SplitFields(JoinFields({QStringLiteral("x|y"), QStringLiteral("z")})).size(), 2);
}

TEST(Fields, JoinDeletesLineBreaksFromValues) {
    const struct {
        QString value;
        QString stripped;
    } cases[] = {
        {QStringLiteral("A\nB"), QStringLiteral("AB")},
        {QStringLiteral("A\r\nB"), QStringLiteral("AB")},
        {QStringLiteral("\rA|B\n"), QStringLiteral("AB")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto& c : cases) {
        // StripBar removes CR and LF as well as bars, so "\rA|B\n" gives "AB".
        EXPECT_EQ(StripBar(c.value), c.stripped) << c.value.toStdString();
        EXPECT_EQ(JoinFields({c.value, c.value}), c.stripped + u'|' + c.stripped);
    }
    // HoldsLineBreak is true for a lone CR and false for a bar.
    EXPECT_TRUE(HoldsLineBreak(QStringLiteral("/m/a\rb.mp3")));
    EXPECT_FALSE(HoldsLineBreak(QStringLiteral("/m/a|b.mp3")));
}

TEST(Fields, VKtime) {
    // VKtime writes whole minutes without hours and leaves seconds unpadded: 7325 s is "122:5".
    const std::pair<int, const char*> cases[] = {
        {185, "3:5"}, {3600, "60:0"}, {0, "0:0"}, {60, "1:0"}, {59, "0:59"}, {7325, "122:5"}};
    for (const auto& [s, text] : cases)
        EXPECT_EQ(VKtime(s), QLatin1String(text)) << s;
}

TEST(Fields, FormatSeconds) {
    // Seconds are rounded to the nearest whole second, with halves going to the even number: 2.5
    // gives 00:02, 3.5 gives 00:04 and 3599.5 gives 1:00:00. Below an hour the form is mm:ss, from
    // an hour up it is h:mm:ss, and a negative value shows as 00:00.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},        {185, "03:05"},      {3599.4, "59:59"},   {3599.5, "1:00:00"},
        {3600, "1:00:00"},   {36125, "10:02:05"}, {2.5, "00:02"},      {3.5, "00:04"},
        {-1, "00:00"},       {59.6, "01:00"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(FormatSeconds(s), QLatin1String(text)) << s;
}
