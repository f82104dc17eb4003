// The hand-off codes and the start argument, against a window stand-in that records what it
// was asked to do.
#include "shell/handoff_dispatch.h"
#include "shell/launch_mode.h"
#include "shell/start_argument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

using namespace korvex;

namespace {
class Recorder : public ShellCommands {
public:
    QStringList log;
    void bringToFront() override { log << QStringLiteral("front"); }
    void playPause() override { log << QStringLiteral("play/pause"); }
    void playNext() override { log << QStringLiteral("next"); }
    void showPlaylists() override { log << QStringLiteral("playlists"); }
    void showRadio() override { log << QStringLiteral("radio"); }
    void showVk() override { log << QStringLiteral("vk"); }
    void openAlbumLink(const QString& name) override { log << QStringLiteral("album ") + name; }
    void openArtistLink(const QString& name) override { log << QStringLiteral("artist ") + name; }
    void openFileFolder(const QString& p) override { log << QStringLiteral("open ") + p; }
    void newMusicChecked() override { log << QStringLiteral("new music"); }
    void setSideMode(SideMode m) override {
        log << QStringLiteral("side ") +
                   (m == SideMode::Library ? QStringLiteral("lib") : QStringLiteral("other"));
    }
    void closeForUpdate() override { log << QStringLiteral("close for update"); }
    void newVersionKnown() override { log << QStringLiteral("new version"); }
};

// Builds a Text record; truncated marks text that arrived cut short.
HandoffRecord text(const QString& t, bool truncated = false) {
    return {HandoffRecord::Kind::Text, t, truncated};
}
} // namespace

// Each case gets a fresh Recorder. Codes match exactly: "0" or a ComeToFront record bring the
// window forward; "1" and "2" go straight to playback without that; "3", "00", "01" and "ok" come
// forward and then open their page; "04" does nothing and "06" only reports a new version. Any
// other text, including "05", "OK" and " 2" with its leading space, is opened as a path. A
// truncated text opens nothing. A Quit closes only when its path names this program's own file,
// even written with "/./"; another path or an empty one does nothing.
TEST(Handoff, EachCodeActsAloneAndAnythingElseIsAPath) {
    struct Case {
        HandoffRecord record;
        QStringList expected;
    };
    const Case cases[] = {
        {{HandoffRecord::Kind::ComeToFront, {}, false}, {QStringLiteral("front")}},
        {text(QStringLiteral("0")), {QStringLiteral("front")}},
        // Playback codes go to the player's own commands, whatever the buttons show.
        {text(QStringLiteral("1")), {QStringLiteral("play/pause")}},
        {text(QStringLiteral("2")), {QStringLiteral("next")}},
        {text(QStringLiteral("3")), {QStringLiteral("front"), QStringLiteral("playlists")}},
        {text(QStringLiteral("00")), {QStringLiteral("front"), QStringLiteral("radio")}},
        {text(QStringLiteral("01")), {QStringLiteral("front"), QStringLiteral("vk")}},
        {text(QStringLiteral("ok")), {QStringLiteral("front"), QStringLiteral("new music")}},
        {text(QStringLiteral("04")), {}},
        {text(QStringLiteral("06")), {QStringLiteral("new version")}},
        {text(QStringLiteral("05")), {QStringLiteral("open 05")}},
        {text(QStringLiteral("Lang")), {QStringLiteral("open Lang")}},
        {text(QStringLiteral("OK")), {QStringLiteral("open OK")}},
        {text(QStringLiteral(" 2")), {QStringLiteral("open  2")}},
        {text(QStringLiteral("/music/a.mp3")), {QStringLiteral("open /music/a.mp3")}},
        // Only the start of a longer path arrived: opening it would open something else.
        {text(QString(255, QLatin1Char('p')), true), {}},
        // An updater closes only a player started from its own file, however the path is put.
        {{HandoffRecord::Kind::Quit, QCoreApplication::applicationFilePath(), false},
         {QStringLiteral("close for update")}},
        {{HandoffRecord::Kind::Quit,
          QCoreApplication::applicationDirPath() + QStringLiteral("/./") +
              QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
          false},
         {QStringLiteral("close for update")}},
        {{HandoffRecord::Kind::Quit, QStringLiteral("/opt/other/Korvex"), false}, {}},
        {{HandoffRecord::Kind::Quit, QString(), false}, {}},
    };
    for (const Case& c : cases) {
        Recorder r;
        dispatchHandoff(c.record, r);
        // Only the first 20 characters go into the failure message, so the 255-character case
        // stays readable.
        EXPECT_EQ(r.log, c.expected) << c.record.text.left(20).toStdString();
    }
}

// The setting must be exactly "00": "0" and "00 " with a trailing space leave the argument unused.
// When on, a path or any word that is not a code is opened and the side mode set to Library. "0",
// "1" and "2" are ignored at start, unlike a hand-off. "3", "00" and "01" act as in a hand-off.
// "04" and "05" pass the following argument on as an album or artist name before coming forward,
// and "05" alone only comes forward.
TEST(StartArgument, AppliedOnlyWithSetting38AndByCode) {
    struct Case {
        QString setting;
        QStringList args;
        QStringList expected;
    };
    const QString on = QStringLiteral("00");
    const Case cases[] = {
        {QStringLiteral("0"), {QStringLiteral("/a.mp3")}, {}},
        {QStringLiteral("00 "), {QStringLiteral("3")}, {}},
        {on, {}, {}},
        {on,
         {QStringLiteral("/a.mp3")},
         {QStringLiteral("open /a.mp3"), QStringLiteral("side lib")}},
        {on, {QStringLiteral("ok")}, {QStringLiteral("open ok"), QStringLiteral("side lib")}},
        {on, {QStringLiteral("0")}, {}},
        {on, {QStringLiteral("1")}, {}},
        {on, {QStringLiteral("2")}, {}},
        {on, {QStringLiteral("3")}, {QStringLiteral("front"), QStringLiteral("playlists")}},
        {on, {QStringLiteral("00")}, {QStringLiteral("front"), QStringLiteral("radio")}},
        {on, {QStringLiteral("01")}, {QStringLiteral("front"), QStringLiteral("vk")}},
        {on,
         {QStringLiteral("04"), QStringLiteral("Album X")},
         {QStringLiteral("album Album X"), QStringLiteral("front")}},
        {on,
         {QStringLiteral("05"), QStringLiteral("Artist Y")},
         {QStringLiteral("artist Artist Y"), QStringLiteral("front")}},
        {on, {QStringLiteral("05")}, {QStringLiteral("front")}},
    };
    for (const Case& c : cases) {
        Recorder r;
        applyStartArgument(c.setting, c.args, r);
        EXPECT_EQ(r.log, c.expected) << c.args.join(u' ').toStdString();
    }
    // "00" counts as opening the program's own page, while "2" and an empty argument list do not.
    EXPECT_TRUE(startArgumentOpensOwnPage({QStringLiteral("00")}));
    EXPECT_FALSE(startArgumentOpensOwnPage({QStringLiteral("2")}));
    EXPECT_FALSE(startArgumentOpensOwnPage({}));
}

// The launch word is recognised only as the first argument, spelled exactly and in lower case;
// words after it are ignored, as "updatenow x" shows, and a word after a path is never seen.
TEST(LaunchMode, WordsAreExactAndCaseSensitive) {
    const std::pair<QStringList, LaunchMode> cases[] = {
        {{}, LaunchMode::Normal},
        {{QStringLiteral("lang")}, LaunchMode::Lang},
        {{QStringLiteral("checkmusic")}, LaunchMode::CheckMusic},
        {{QStringLiteral("update")}, LaunchMode::Update},
        {{QStringLiteral("update1")}, LaunchMode::Update1},
        {{QStringLiteral("updatenow"), QStringLiteral("x")}, LaunchMode::UpdateNow},
        {{QStringLiteral("Lang")}, LaunchMode::Normal},
        {{QStringLiteral("UPDATE")}, LaunchMode::Normal},
        {{QStringLiteral("update ")}, LaunchMode::Normal},
        {{QStringLiteral("/x"), QStringLiteral("lang")}, LaunchMode::Normal},
    };
    for (const auto& [args, mode] : cases)
        EXPECT_EQ(parseLaunchMode(args), mode) << args.join(u' ').toStdString();
    // launchModeWord maps a mode back to the word parseLaunchMode accepts.
    EXPECT_EQ(launchModeWord(LaunchMode::Update1), QStringLiteral("update1"));
}
