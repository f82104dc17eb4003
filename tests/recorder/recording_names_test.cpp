/*
 * Checks the four path helpers for recordings against fixed folders, titles, dates and numbers.
 * titleRecordingPath must keep every title, however hostile, as one visible, printable file
 * directly inside the folder, and its last argument picks the extension (1 gives .mp3, 0 gives
 * .wav). timestampRecordingPath writes the date in the given locale's short form and the time with
 * dots. titleIsAddress and numberedRecordingPath are pinned by small tables of inputs and expected
 * answers.
 */
#include "radio/recorder/recording_names.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

using namespace korvex;

// Each title must give a file whose parent is exactly the folder, with a non-empty base name that
// has no leading dot and no control characters below 0x20.
TEST(RecordingNames, TitlesNeverLeaveTheFolder) {
    const QString folder = QStringLiteral("/music/rec");
    const QString titles[] = {
        QStringLiteral("../../x"),  QStringLiteral("a/b?c"),      QString(300, u'й'),
        QString(),                  QStringLiteral(".."),         QStringLiteral("/etc/passwd"),
        QStringLiteral("C:\\x\\y"), QStringLiteral("a\nb\tc\x01"), QStringLiteral("  . "),
        QStringLiteral("Artist - Song (Live)"),
    };
    for (const QString& t : titles) {
        const QString path = titleRecordingPath(folder, t, 1);
        const QFileInfo info(path);
        EXPECT_EQ(info.path(), folder) << path.toStdString();
        EXPECT_TRUE(path.endsWith(QLatin1String(".mp3")));
        const QString name = info.completeBaseName();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.startsWith(u'.')) << path.toStdString();
        // The 300-character title of 'й' is 600 bytes in UTF-8, so it passes only if the name is
        // cut to at most 255 bytes.
        EXPECT_LE(info.fileName().toUtf8().size(), 255) << path.toStdString();
        for (const QChar c : name)
            EXPECT_GE(c.unicode(), 0x20) << path.toStdString();
    }
    // A harmless title keeps its spaces, dash and parentheses unchanged.
    EXPECT_EQ(titleRecordingPath(folder, QStringLiteral("Artist - Song (Live)"), 0),
              QStringLiteral("/music/rec/Artist - Song (Live).wav"));
    // An empty title falls back to the base name "Recording".
    EXPECT_EQ(titleRecordingPath(folder, QString(), 0), QStringLiteral("/music/rec/Recording.wav"));
}

TEST(RecordingNames, TimeStampUsesDotsAndTheUsersDate) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 5, 9));
    const QString path = timestampRecordingPath(QStringLiteral("/r"), QStringLiteral("Radio"),
                                                when, 1, german);
    // The German short date is day.month.two-digit year, so 7 March 2026 gives 07.03.26, and
    // 14:05:09 has its colons turned into dots.
    EXPECT_TRUE(path.startsWith(QStringLiteral("/r/Radio 07.03.26 14.05.09"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QLatin1String(".mp3")));
    // A date format with "/" still gives one file in the folder.
    const QString us = timestampRecordingPath(QStringLiteral("/r"), QStringLiteral("Radio"), when, 0,
                                              QLocale(QLocale::English, QLocale::UnitedStates));
    // The US short date contains slashes, yet the file must stay directly in /r.
    EXPECT_EQ(QFileInfo(us).path(), QStringLiteral("/r")) << us.toStdString();
    // "2.05.09" is what a 12-hour clock gives for 14:05:09 once its colons become dots.
    EXPECT_TRUE(us.contains(QLatin1String("2.05.09"))) << us.toStdString();
}

TEST(RecordingNames, AddressTitles) {
    EXPECT_TRUE(titleIsAddress(QStringLiteral("http://radio.example/stream")));
    EXPECT_TRUE(titleIsAddress(QStringLiteral("https://x")));
    // "http" counts only as a leading scheme, not when it merely appears inside the title.
    EXPECT_FALSE(titleIsAddress(QStringLiteral("Band - http")));
}

// Number 1 leaves the path untouched, and the dot in the folder "/r.d" must not be taken for an
// extension.
TEST(RecordingNames, NumberedNamesGoBeforeTheExtension) {
    const struct {
        const char* path;
        int n;
        const char* numbered;
    } cases[] = {
        {"/r/Song A.mp3", 1, "/r/Song A.mp3"},
        {"/r/Song A.mp3", 2, "/r/Song A (2).mp3"},
        {"/r/Song A.mp3", 12, "/r/Song A (12).mp3"},
        {"/r.d/noext", 3, "/r.d/noext (3)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberedRecordingPath(QString::fromUtf8(c.path), c.n), QString::fromUtf8(c.numbered));
}
