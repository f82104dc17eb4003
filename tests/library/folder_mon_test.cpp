/*
 * Tests TFolderMon, which watches a folder and its subfolders. Each change is reported through
 * OnFolderChange with a name relative to the folder and an action whose text comes from
 * folderActionName. The fixture watches a temporary folder for file names, folder names and write
 * times and collects the reports, and waitForChange polls them while the event loop runs. The
 * tests cover reporting inside a new subfolder, the action names, activation and deactivation
 * signals, the errors thrown while setting up or while active, and the end of the watch when the
 * folder is removed.
 */
#include "library/folder_mon.h"
#include "media_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// One report: the relative name and the action's text.
struct Change {
    QString name;
    QString action;
};

class FolderMonTest : public ::testing::Test {
protected:
    void SetUp() override {
        mon.setFolder(dir.path());
        mon.setMonitoredChanges(TChangeType::ctFileName | TChangeType::ctDirName |
                                TChangeType::ctLastWriteTime);
        mon.setMonitorSubFolders(true);
        QObject::connect(&mon, &TFolderMon::OnFolderChange, [this](TFolderMon*, const TFolderItemInfo& i) {
            changes.push_back({i.Name, folderActionName(i.Action)});
        });
    }
    // Checks the collected reports every 5 ms and lets events run between checks. Returns true at
    // the first match, or false once ms milliseconds have passed.
    bool waitForChange(const QString& name, const QString& action, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            for (const Change& c : changes)
                if (c.name == name && c.action == action)
                    return true;
            QTest::qWait(5);
        }
        return false;
    }
    QTemporaryDir dir;
    TFolderMon mon;
    std::vector<Change> changes;
};

// The timer starts before the folder is made, so the report must come within a second of the
// change. The folder made along the way is reported as well, and files later put into it are
// reported with no new activation.
TEST_F(FolderMonTest, NewFileInANewSubfolderIsReportedWithinASecond) {
    mon.Activate();
    ASSERT_TRUE(mon.IsActive());
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("new/deeper")));
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("new/deeper/song.mp3")), "data"));
    ASSERT_TRUE(waitForChange(QStringLiteral("new/deeper/song.mp3"), QStringLiteral("New"), 1000));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_TRUE(waitForChange(QStringLiteral("new"), QStringLiteral("New"), 100));

    // The new subfolder is watched from now on.
    changes.clear();
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("new/deeper/two.mp3")), "data"));
    EXPECT_TRUE(waitForChange(QStringLiteral("new/deeper/two.mp3"), QStringLiteral("New"), 1000));
}

// a.mp3 exists before Activate, so the rewrite reports Modified, not New. A rename gives two
// reports: the old name under "Old Name" and the new name under "New name", as those texts stand.
TEST_F(FolderMonTest, ActionsAndTheirNames) {
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("a.mp3")), "a"));
    mon.Activate();
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("a.mp3")), "more"));
    EXPECT_TRUE(waitForChange(QStringLiteral("a.mp3"), QStringLiteral("Modified"), 1000));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("a.mp3")), dir.filePath(QStringLiteral("b.mp3"))));
    EXPECT_TRUE(waitForChange(QStringLiteral("a.mp3"), QStringLiteral("Old Name"), 1000));
    EXPECT_TRUE(waitForChange(QStringLiteral("b.mp3"), QStringLiteral("New name"), 1000));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("b.mp3"))));
    EXPECT_TRUE(waitForChange(QStringLiteral("b.mp3"), QStringLiteral("Removed"), 1000));
}

// Each start and stop signals only once; a Deactivate on a stopped monitor emits nothing more.
TEST_F(FolderMonTest, DeactivationStopsReports) {
    QSignalSpy activated(&mon, &TFolderMon::OnActivated);
    QSignalSpy deactivated(&mon, &TFolderMon::OnDeactivated);
    mon.Activate();
    mon.Activate(); // already active: nothing
    EXPECT_EQ(activated.size(), 1);
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("x.mp3")), "x"));
    mon.Deactivate(); // a change may be queued already: it must not arrive
    // Gives a report queued before Deactivate time to arrive, if it were still going to be
    // delivered.
    QTest::qWait(200);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(mon.IsActive());
    EXPECT_EQ(deactivated.size(), 1);
    mon.Deactivate();
    EXPECT_EQ(deactivated.size(), 1);
}

TEST_F(FolderMonTest, ErrorsCarryTheirMessages) {
    // Returns the error's text, or an empty string when the call throws nothing.
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const FolderMonError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    TFolderMon idle;
    idle.setFolder(dir.path());
    // The folder exists here, so the missing event set is what makes activation fail.
    EXPECT_EQ(message([&] { idle.Activate(); }), QStringLiteral("Please specify event(s) to be monitored"));
    idle.setMonitoredChanges(TChangeType::ctFileName);
    idle.setFolder(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(message([&] { idle.Activate(); }), QStringLiteral("Please supply valid/existing folder"));

    // While active, each setter throws on a new value but accepts the value it already holds; the
    // folder is compared ignoring case.
    mon.Activate();
    EXPECT_EQ(message([&] { mon.setFolder(QStringLiteral("/tmp")); }),
              QStringLiteral("Currently still actively monitoring a folder. Please deactivate before "
                             "changing monitored folder."));
    EXPECT_EQ(message([&] { mon.setFolder(dir.path().toUpper()); }), QString()); // same, other case
    EXPECT_EQ(message([&] { mon.setMonitoredChanges(TChangeType::ctAttr); }),
              QStringLiteral("The monitor must be deactivated before changing the monitored event(s)"));
    EXPECT_EQ(message([&] { mon.setMonitorSubFolders(false); }),
              QStringLiteral("Please deactivate the monitor first"));
    EXPECT_EQ(message([&] { mon.setMonitorSubFolders(true); }), QString()); // unchanged value
}

// Removing the watched folder itself emits OnFolderLost within two seconds and leaves the monitor
// inactive.
TEST_F(FolderMonTest, RemovedFolderEndsTheWatchWithoutSpinning) {
    QTemporaryDir outer;
    const QString watched = outer.filePath(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkpath(watched + QStringLiteral("/sub")));
    TFolderMon m;
    m.setFolder(watched);
    m.setMonitoredChanges(TChangeType::ctFileName);
    m.setMonitorSubFolders(true);
    QSignalSpy lost(&m, &TFolderMon::OnFolderLost);
    m.Activate();
    ASSERT_TRUE(QDir(watched).removeRecursively());
    ASSERT_TRUE(lost.wait(2000));
    EXPECT_FALSE(m.IsActive());
}

} // namespace
} // namespace korvex
