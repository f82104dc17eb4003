/*
 * Tests FolderWatcher, which watches a folder and its subfolders and reports each change through
 * folderChanged with a name relative to the folder. It also signals its start, its stop, the loss
 * of the folder and the end of its first walk of the subfolders. The first tests cover reports
 * inside a new subfolder, the action names, single start and stop signals, the errors, and removal
 * of the watched folder. Two further tests hold or count the first walk through the listing probe,
 * which the watcher calls for each folder it lists.
 */
#include "library/folder_watcher.h"
#include "media_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvex {
namespace {

// One report: the relative name and the action's text.
struct Change {
    QString name;
    QString action;
};

class FolderMonTest : public ::testing::Test {
protected:
    // Watches file names, folder names and write times in the temporary folder and all its
    // subfolders, and collects every report.
    void SetUp() override {
        mon.setFolder(dir.path());
        mon.setMonitoredChanges(FolderChangeType::ctFileName | FolderChangeType::ctDirName |
                                FolderChangeType::ctLastWriteTime);
        mon.setMonitorSubFolders(true);
        QObject::connect(&mon, &FolderWatcher::folderChanged,
                         [this](FolderWatcher*, const FolderItemInfo& i) {
                             changes.push_back({i.Name, folderActionName(i.Action)});
                         });
    }
    // Polls the reports every 5 ms while events run; returns false once ms milliseconds pass with
    // no match.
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
    FolderWatcher mon;
    std::vector<Change> changes;
};

// Both the new file and the folder made on the way are reported, and the new folder is watched
// with no further Activate.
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

// The first write comes before Activate, so only the rewrite is seen, reported as Modified.
TEST_F(FolderMonTest, ActionsAndTheirNames) {
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("a.mp3")), "a"));
    mon.Activate();
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("a.mp3")), "more"));
    EXPECT_TRUE(waitForChange(QStringLiteral("a.mp3"), QStringLiteral("Modified"), 1000));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("a.mp3")),
                              dir.filePath(QStringLiteral("b.mp3"))));
    EXPECT_TRUE(waitForChange(QStringLiteral("a.mp3"), QStringLiteral("Old Name"), 1000));
    EXPECT_TRUE(waitForChange(QStringLiteral("b.mp3"), QStringLiteral("New name"), 1000));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("b.mp3"))));
    EXPECT_TRUE(waitForChange(QStringLiteral("b.mp3"), QStringLiteral("Removed"), 1000));
}

// watchStarted and watchStopped each fire once, however often Activate and Deactivate are called.
TEST_F(FolderMonTest, DeactivationStopsReports) {
    QSignalSpy activated(&mon, &FolderWatcher::watchStarted);
    QSignalSpy deactivated(&mon, &FolderWatcher::watchStopped);
    mon.Activate();
    mon.Activate(); // already active: nothing
    EXPECT_EQ(activated.size(), 1);
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("x.mp3")), "x"));
    mon.Deactivate(); // a change may be queued already: it must not arrive
    // Long enough for a queued report to arrive, if it were delivered after Deactivate.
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
        } catch (const FolderWatchError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    FolderWatcher idle;
    idle.setFolder(dir.path());
    EXPECT_EQ(message([&] { idle.Activate(); }),
              QStringLiteral("Please specify event(s) to be monitored"));
    idle.setMonitoredChanges(FolderChangeType::ctFileName);
    idle.setFolder(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(message([&] { idle.Activate(); }),
              QStringLiteral("Please supply valid/existing folder"));

    // While active, each setter refuses a new value but takes the one it already holds; the folder
    // is compared ignoring case.
    mon.Activate();
    EXPECT_EQ(
        message([&] { mon.setFolder(QStringLiteral("/tmp")); }),
        QStringLiteral("Currently still actively monitoring a folder. Please deactivate before "
                       "changing monitored folder."));
    EXPECT_EQ(message([&] { mon.setFolder(dir.path().toUpper()); }), QString()); // same, other case
    EXPECT_EQ(
        message([&] { mon.setMonitoredChanges(FolderChangeType::ctAttr); }),
        QStringLiteral("The monitor must be deactivated before changing the monitored event(s)"));
    EXPECT_EQ(message([&] { mon.setMonitorSubFolders(false); }),
              QStringLiteral("Please deactivate the monitor first"));
    EXPECT_EQ(message([&] { mon.setMonitorSubFolders(true); }), QString()); // unchanged value
}

// The first walk of the subfolders runs on the watcher's thread. It is held at its first
// folder until the owner's zero timer opens it: run on the owner's thread, the walk would wait
// out the deadline instead. The root is watched from Activate on, the subfolders once the
// walk has ended.
TEST_F(FolderMonTest, FirstWalkOfSubfoldersLeavesTheOwnerThreadFree) {
    // Gives the walk four folders to list: the root, a, a/b and c.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("c")));
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    bool late = false;
    QStringList listed;
    // Called on the walk's thread for each folder. It blocks until the timer opens it; after ten
    // seconds it gives up and marks the walk late.
    mon.setListingProbe([&](const QString& folder) {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return open; }))
            late = true;
        listed << QDir(dir.path()).relativeFilePath(folder);
    });
    QSignalSpy watched(&mon, &FolderWatcher::subtreeReady);
    bool timerRan = false;
    // Queued before Activate, this runs only when the owner's event loop turns, which happens
    // inside watched.wait. A walk blocking that loop would keep the timer from running until the
    // probe's ten seconds ran out.
    QTimer::singleShot(0, [&] {
        timerRan = true;
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    });
    mon.Activate();
    // Written while the walk is held, yet still reported, because the root is watched from
    // Activate on.
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("root.mp3")), "data"));
    ASSERT_TRUE(watched.wait(15000));
    EXPECT_TRUE(timerRan);
    {
        std::lock_guard lock(m);
        EXPECT_FALSE(late);
        // The root comes first, then each subfolder followed by its own subfolders before the
        // next: a, a/b, c.
        EXPECT_EQ(listed, QStringList({QStringLiteral("."), QStringLiteral("a"),
                                       QStringLiteral("a/b"), QStringLiteral("c")}));
    }
    EXPECT_TRUE(waitForChange(QStringLiteral("root.mp3"), QStringLiteral("New"), 1000));
    ASSERT_TRUE(test::writeBytes(dir.filePath(QStringLiteral("a/b/deep.mp3")), "data"));
    EXPECT_TRUE(waitForChange(QStringLiteral("a/b/deep.mp3"), QStringLiteral("New"), 1000));
    // The end of the walk is signalled only once.
    EXPECT_EQ(watched.size(), 1);
}

// Deactivating while the first walk runs stops it between two folders, and nothing of it
// arrives afterwards.
TEST_F(FolderMonTest, DeactivationDuringTheFirstWalkEndsIt) {
    // Creates 101 folders in all, so the walk has many to list.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("d%1/e").arg(i)));
    std::mutex m;
    std::condition_variable cv;
    int listings = 0;
    // Counts listings and wakes the wait below, without ever holding the walk.
    mon.setListingProbe([&](const QString&) {
        std::lock_guard lock(m);
        ++listings;
        cv.notify_all();
    });
    QSignalSpy watched(&mon, &FolderWatcher::subtreeReady);
    mon.Activate();
    {
        std::unique_lock lock(m);
        // Deactivate comes only once the walk has listed at least one folder.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return listings > 0; }));
    }
    mon.Deactivate();
    EXPECT_FALSE(mon.IsActive());
    // Delivers anything already queued; neither the end of the walk nor a change report may have
    // arrived.
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isEmpty());
    EXPECT_TRUE(changes.empty());
}

// Removing the watched folder emits folderLost within two seconds and leaves the watcher inactive.
TEST_F(FolderMonTest, RemovedFolderEndsTheWatchWithoutSpinning) {
    QTemporaryDir outer;
    const QString watched = outer.filePath(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkpath(watched + QStringLiteral("/sub")));
    FolderWatcher m;
    m.setFolder(watched);
    m.setMonitoredChanges(FolderChangeType::ctFileName);
    m.setMonitorSubFolders(true);
    QSignalSpy lost(&m, &FolderWatcher::folderLost);
    m.Activate();
    ASSERT_TRUE(QDir(watched).removeRecursively());
    ASSERT_TRUE(lost.wait(2000));
    EXPECT_FALSE(m.IsActive());
}

} // namespace
} // namespace korvex
