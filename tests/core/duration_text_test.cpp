/*
 * Checks how stored duration text is shown. Minutes and seconds are padded, seconds over 59 carry
 * into minutes ("3:75" becomes "4:15"), and minutes carry into hours. Text that cannot be read
 * comes back unchanged. It also checks that a seconds count and its VKtime form are shown alike.
 */
#include "core/duration_text.h"
#include "core/fields.h"

#include <gtest/gtest.h>

using namespace korvex;

TEST(DurationText, StoredTextShowsPadded) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"3:5", "3:05"},     {"1:0", "1:00"},       {"0:0", "0:00"},   {"60:0", "1:00:00"},
        {"62:3", "1:02:03"}, {"1:2:3", "1:02:03"},  {"185", "3:05"},   {" 3:5 ", "3:05"},
        {"3:59", "3:59"},    {"3:75", "4:15"},      {"", ""},          {"?", "?"},
        {"a:b", "a:b"},      {"3:-5", "3:-5"},      {"1:2:3:4", "1:2:3:4"},
        {"3:", "3:"},        {"+3:5", "+3:5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown))
            << c.stored;
}

TEST(DurationText, SecondsAndTheStoredFormAgree) {
    for (int s : {0, 5, 59, 60, 185, 3599, 3600, 3723, 36000}) {
        // Each count goes through VKtime's text and through the seconds overload. Both must show
        // the same thing, and the text must read back to the same count.
        EXPECT_EQ(DurationText(VKtime(s)), DurationText(static_cast<long long>(s))) << s;
        EXPECT_EQ(StoredDurationSeconds(VKtime(s)), s);
    }
    EXPECT_EQ(DurationText(-4LL), QStringLiteral("0:00"));
    EXPECT_EQ(DurationText(3723LL), QStringLiteral("1:02:03"));
}
