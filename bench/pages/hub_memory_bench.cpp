// Memory of the web hub over repeated visits: the real hub page (its browser on the player's
// profile) in a window, opened on the vendor's hub page and left again, ten times. After each
// visit and each leave it prints the proportional set size (PSS, so pages shared between the
// browser's processes count once) of this process and of every process under it (Chromium's
// renderer and helpers), in MB.
//   hub_memory_bench VENDOR_BASE_URL [VISITS]      (hub_memory.sh serves the page)
#include "core/program_folder.h"
#include "pages/hub/hub_page.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <cstdio>

namespace {

using namespace korvex;

// A Navigator that HubPage can be built on without a real shell. Every override does nothing,
// except that the header title is kept in title_ and given back by headerTitle.
class QuietNavigator : public Navigator {
public:
    void openSidePanel() override {}
    void closeSidePanel() override {}
    void slideIn() override {}
    void setSidePanelHeight(int) override {}
    void setSideHeader(const QString&) override {}
    void hideSideHeader() override {}
    void sideHeaderBack() override {}
    void openMainMenu() override {}
    void showSettingsSide() override {}
    QString headerTitle() const override { return title_; }
    void setHeaderTitle(const QString& t) override { title_ = t; }
    void setBackAvailable(bool) override {}
    void resetBack() override {}
    void rememberPage(const QString&, const QString&) override {}
    QString rememberedPage() const override { return {}; }
    QString rememberedTitle() const override { return {}; }
    void showNowPlaying() override {}
    void setContextMenu(const QString&, std::function<void(const QPoint&)>) override {}
    void closeSideOnClick(QWidget*) override {}

private:
    QString title_;
};

// Reads the parent pid from /proc/PID/stat. The command name sits in parentheses and may hold
// spaces, so splitting starts two bytes after the last ')'. For "1234 (a b) S 99 ..." the fields
// are S and 99, so index 1 gives 99. Returns -1 if the file cannot be read.
qint64 parentOf(const QString& pid) {
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    const qsizetype close = s.lastIndexOf(')');
    const QList<QByteArray> fields = s.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

// Reads the proportional set size in kB from the Pss line of smaps_rollup. Returns 0 when the file
// cannot be opened or has no such line, so a process that has already exited adds nothing.
qint64 pssKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

int processes = 0; // in the tree at the last measurement

// This process and everything under it.
double treeMb() {
    const qint64 self = QCoreApplication::applicationPid();
    QHash<qint64, qint64> parents;
    // Takes a snapshot of the parent pid of every numeric /proc entry; non-numeric entries are
    // skipped.
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (ok)
            parents.insert(pid, parentOf(e));
    }
    qint64 kb = 0;
    processes = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        // Walks up from each pid through the snapshot and counts it on meeting this process, which
        // includes this process itself because the walk starts at the pid. The walk stops at pid
        // 1, or at a parent missing from the snapshot, which value returns as -1.
        for (qint64 p = it.key(); p > 1; p = parents.value(p, -1)) {
            if (p == self) {
                kb += pssKb(it.key());
                ++processes;
                break;
            }
        }
    }
    // Divided by 1024, so the printed MB are MiB.
    return static_cast<double>(kb) / 1024.0;
}

void settle(int ms) {
    QDeadlineTimer t(ms);
    while (!t.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// done is tested before the deadline, so a condition met just as time runs out still returns true.
// Meanwhile events keep being handled in slices of up to 20 ms.
bool until(const std::function<bool()>& done, int ms) {
    QDeadlineTimer t(ms);
    while (!done()) {
        if (t.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is constructed for Qt WebEngine to share GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: hub_memory_bench VENDOR_BASE_URL [VISITS]\n");
        return 2;
    }
    // Defaults to ten visits; a non-number gives 0 and no visits run.
    const int visits = argc > 2 ? QByteArray(argv[2]).toInt() : 10;
    // A fresh temporary program folder for each run, removed when home is destroyed at exit.
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());

    QWidget window;
    auto* main = new QStackedWidget(&window);
    addNotebookPage(main, QStringLiteral("lib"), new QWidget);
    addNotebookPage(main, QStringLiteral("hub"), new QWidget);
    auto* header = new QWidget(&window);
    auto* bar = new QWidget(&window);
    auto* col = new QVBoxLayout(&window);
    col->addWidget(header);
    col->addWidget(main, 1);
    col->addWidget(bar);
    window.resize(1018, 722);
    window.show();

    QuietNavigator nav;
    HubAddresses addresses;
    addresses.vendor = QUrl(QString::fromLocal8Bit(argv[1]));
    HubHooks hooks;
    hooks.language = [] { return QStringLiteral("eng"); };
    HubPage hub(HubFrame{main, header, bar}, std::move(hooks), nav, addresses);

    std::printf("visit  open_MB  left_MB  processes_open  processes_left\n");
    settle(500);
    const double start = treeMb();
    std::printf("start   %7.1f           %d\n", start, processes);
    for (int i = 1; i <= visits; ++i) {
        hub.hubButton(QStringLiteral("Hub"));
        // The page counts as loaded when its title equals the bench page's. After 30 s the program
        // gives up.
        if (!until([&] { return hub.page() && hub.page()->title() == u"Hub bench page"; }, 30000)) {
            std::fprintf(stderr, "the hub page did not load\n");
            return 1;
        }
        settle(3000); // the page's script runs a while
        const double open = treeMb();
        const int openProcesses = processes;
        selectNotebookPage(main, QStringLiteral("lib"));
        // Leaving selects the library page. The result of this wait for the page to be discarded
        // is not checked, so measuring goes on after at most 10 s even if the page is never
        // discarded.
        until([&] {
            return hub.page()->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
        }, 10000);
        settle(3000);
        const double left = treeMb();
        std::printf("%5d  %7.1f  %7.1f  %14d  %14d\n", i, open, left, openProcesses, processes);
        std::fflush(stdout);
    }
    return 0;
}
