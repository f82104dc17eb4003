// The library's playlist imports on a worker: the same playlists as the direct import, the UI
// thread's event loop running while lists and tags are read, the order of jobs, a playlist
// made meanwhile kept, and an end while a job runs losing nothing.
#include "playlist_fixture.h"
#include "playlists/library_services.h"
#include "text_helpers.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace korvex;
using korvex::test::PlaylistFixture;
using korvex::test::R;

namespace {

// Holds the worker inside a tag read until the test opens it (or a generous deadline passes,
// so that a worker run on the UI thread shows up as a failure instead of a hang).
class Gate {
public:
    // On the worker: true when opened, false when the deadline passed first.
    bool pass() {
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool waitReached() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return reached_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool reached_ = false;
};

// Every playlist in the store with its lines.
QMap<QString, QStringList> playlists(const PlaylistStore& store) {
    QMap<QString, QStringList> out;
    for (const QString& name : store.names())
        out.insert(name, linesFromRows(store.read(name).rows));
    return out;
}

// Two library folders with lists of every kind: tagged and untagged entries, a stream, a name
// that already has a playlist, a name found twice, a ".zpl" copied in.
struct Library {
    explicit Library(PlaylistFixture& f) : f(f) {
        f.services.store.create(QStringLiteral("Existing"));
        f.touchTagged(QStringLiteral("lib/a.mp3"), QStringLiteral("Song"), QStringLiteral("Band"), 185);
        held = f.touchTagged(QStringLiteral("lib/deep/held.mp3"), QStringLiteral("Held"), QStringLiteral("Band"), 61);
        f.touch(QStringLiteral("lib/plain.mp3"));
        f.touch(QStringLiteral("lib/deep/x/Party.m3u"), "#EXTM3U\n../../a.mp3\n../held.mp3\nhttp://r.example/x\n");
        f.touch(QStringLiteral("lib/existing.m3u"), "a.mp3\n");
        f.touch(QStringLiteral("lib/Saved.zpl"), "T|A|B|C|D|1:0|/m/z.mp3\r\n");
        f.touch(QStringLiteral("lib/Mix.m3u"), "a.mp3\nplain.mp3\n");
        f.touch(QStringLiteral("lib2/party.zpl"), "T|A|B|C|D|1:0|/m/z.mp3\r\n");
        folders = {f.folder.file(QStringLiteral("lib")), f.folder.file(QStringLiteral("lib2")),
                   f.folder.file(QStringLiteral("missing"))};
    }
    // Back to the store before any import.
    void resetStore() {
        QDir(f.services.store.folder()).removeRecursively();
        f.services.store.create(QStringLiteral("Existing"));
    }
    PlaylistFixture& f;
    QString held;
    QStringList folders;
};

// Holds every read of `path` on the gate; counts the reads that waited out its deadline.
void holdTagsOf(PlaylistFixture& f, const QString& path, Gate& gate, std::atomic<int>& late) {
    const ReadTrackInfo inner = f.services.readTags;
    f.services.readTags = [inner, path, &gate, &late](const QString& p) {
        if (p == path && !gate.pass())
            ++late;
        return inner(p);
    };
}

TEST(PlaylistImports, SameOutcomeAsTheDirectImports) {
    PlaylistFixture f;
    Library lib(f);
    const QString mix = f.folder.file(QStringLiteral("lib/Mix.m3u"));

    const QStringList directNames = updatep3uplaylist(f.services, lib.folders);
    const QMap<QString, QStringList> direct = playlists(f.services.store);
    ASSERT_EQ(direct.size(), 4); // Existing, Mix, Saved and the first of the two "Party" lists
    lib.resetStore();

    PlaylistImports imports(f.services);
    QSignalSpy done(&imports, &PlaylistImports::imported);
    QSignalSpy idle(&imports, &PlaylistImports::idle);
    imports.importLibraryFolders(lib.folders);
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_EQ(done.at(0).at(0).toStringList(), directNames);
    EXPECT_EQ(playlists(f.services.store), direct);
    EXPECT_FALSE(imports.busy());

    // The scan's step: one list, only while its name is free.
    QDir(f.services.store.folder()).removeRecursively();
    importM3uFromScan(f.services, mix);
    const QMap<QString, QStringList> directScan = playlists(f.services.store);
    QDir(f.services.store.folder()).removeRecursively();
    imports.importM3u(mix);
    imports.importM3u(mix); // the name is taken by then
    imports.importM3u(f.folder.file(QStringLiteral("lib/gone.m3u")));
    ASSERT_TRUE(idle.wait(10000));
    ASSERT_EQ(done.size(), 4);
    EXPECT_EQ(done.at(1).at(0).toStringList(), QStringList{QStringLiteral("Mix")});
    EXPECT_TRUE(done.at(2).at(0).toStringList().isEmpty());
    EXPECT_TRUE(done.at(3).at(0).toStringList().isEmpty());
    EXPECT_EQ(playlists(f.services.store), directScan);
}

// Each import, held inside a tag read on the worker: the UI thread's zero timer runs and
// opens the gate. Run on the UI thread, the read would wait out the gate's deadline instead.
TEST(PlaylistImports, UiThreadServesItsEventsWhileTagsAreRead) {
    for (const bool scanStep : {false, true}) {
        SCOPED_TRACE(scanStep ? "m3u after a scan" : "library folders at start");
        PlaylistFixture f;
        Library lib(f);
        Gate gate;
        std::atomic<int> late{0};
        holdTagsOf(f, lib.held, gate, late);
        PlaylistImports imports(f.services);
        QSignalSpy done(&imports, &PlaylistImports::imported);
        bool timerRan = false;
        QTimer::singleShot(0, [&] {
            timerRan = true;
            gate.open();
        });
        if (scanStep)
            imports.importM3u(f.folder.file(QStringLiteral("lib/deep/x/Party.m3u")));
        else
            imports.importLibraryFolders(lib.folders);
        EXPECT_TRUE(imports.busy());
        ASSERT_TRUE(done.wait(15000));
        EXPECT_TRUE(timerRan);
        EXPECT_EQ(late.load(), 0);
        EXPECT_TRUE(done.at(0).at(0).toStringList().contains(QStringLiteral("Party")));
        EXPECT_EQ(linesFromRows(f.services.store.read(QStringLiteral("Party")).rows).at(1),
                  QStringLiteral("Held|Band|Album|Genre|2016|1:1|") + lib.held);
    }
}

TEST(PlaylistImports, JobsApplyInTheirOrderAndAPlaylistMadeMeanwhileStays) {
    PlaylistFixture f;
    Library lib(f);
    Gate gate;
    std::atomic<int> late{0};
    holdTagsOf(f, lib.held, gate, late);
    PlaylistImports imports(f.services);
    QSignalSpy done(&imports, &PlaylistImports::imported);
    QSignalSpy idle(&imports, &PlaylistImports::idle);

    imports.importM3u(f.folder.file(QStringLiteral("lib/deep/x/Party.m3u"))); // held
    imports.importLibraryFolders(lib.folders);
    ASSERT_TRUE(gate.waitReached());
    // The user makes "party" while the list is read: theirs stays, and the folder import that
    // follows finds the name taken.
    const QList<PlaylistRow> mine{R("mine", "a", "b", "c", "d", "1:0", "/m/mine")};
    ASSERT_EQ(f.services.store.write(QStringLiteral("party"), mine), StoreResult::Ok);
    gate.open();
    ASSERT_TRUE(idle.wait(15000));
    ASSERT_EQ(done.size(), 2);
    EXPECT_TRUE(done.at(0).at(0).toStringList().isEmpty());
    EXPECT_EQ(done.at(1).at(0).toStringList(), QStringList({QStringLiteral("Mix"), QStringLiteral("Saved")}));
    EXPECT_EQ(linesFromRows(f.services.store.read(QStringLiteral("Party")).rows), linesFromRows(mine));
    EXPECT_EQ(late.load(), 0);
}

// Ending the program while a list is read: what was read whole is stored, the list in
// progress is not stored half-read, and the next start's import stores the rest, so that in
// the end the playlists are those of an import never interrupted.
TEST(PlaylistImports, EndingWhileAJobRunsLosesNoList) {
    PlaylistFixture f;
    Library lib(f);
    updatep3uplaylist(f.services, lib.folders);
    const QMap<QString, QStringList> whole = playlists(f.services.store);
    lib.resetStore();

    Gate gate;
    std::atomic<int> late{0};
    holdTagsOf(f, lib.held, gate, late);
    std::atomic<bool> ending{false};
    std::thread opener([&] {
        while (!ending)
            std::this_thread::yield();
        gate.open();
    });
    {
        PlaylistImports imports(f.services);
        imports.importLibraryFolders(lib.folders);
        imports.importM3u(f.folder.file(QStringLiteral("lib/Mix.m3u")));
        EXPECT_TRUE(gate.waitReached()); // "Mix" and "Saved" are read; "Party" is held
        ending = true;
    }
    opener.join();
    EXPECT_EQ(late.load(), 0);
    const QMap<QString, QStringList> atEnd = playlists(f.services.store);
    EXPECT_FALSE(atEnd.contains(QStringLiteral("Party")));
    for (auto it = atEnd.cbegin(); it != atEnd.cend(); ++it)
        EXPECT_EQ(it.value(), whole.value(it.key())) << qPrintable(it.key());

    PlaylistImports next(f.services);
    QSignalSpy idle(&next, &PlaylistImports::idle);
    next.importLibraryFolders(lib.folders);
    ASSERT_TRUE(idle.wait(15000));
    EXPECT_EQ(playlists(f.services.store), whole);
}

} // namespace
