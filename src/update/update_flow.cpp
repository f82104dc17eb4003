/*
 * Drives one run of the updater from the first request to ui_.end with an exit code. In Download
 * mode, PackageDownload leads to downloaded, which runs Installer::prepare on a worker thread.
 * prepared then shows the install window. install() closes the running player and runs
 * Installer::install aside, and installed releases the player lock and starts the new version.
 * Other modes run UpdateCheck, and checked asks the user. runAside sets busy_, so install and
 * dismiss ignore presses while a worker runs.
 */
#include "update/update_flow.h"

#include "update/log.h"
#include "update/package_download.h"
#include "update/progress_hint.h"
#include "update/running_player.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace korvex {
namespace {

// How long the running player may take to save and close.
constexpr int kPlayerCloseTimeoutMs = 60000;
// How long announceNewVersion waits for the running player to take the new-version notice.
constexpr int kAnnounceTimeoutMs = 3000;

class LocalProgramControl final : public ProgramControl {
public:
    explicit LocalProgramControl(const QString& executable) : executable_(executable) {}

    // Starts a detached copy of the executable, with its own folder as the working directory and
    // "updatenow" as its only argument.
    bool startDownloadMode() override {
        return QProcess::startDetached(executable_, {QStringLiteral("updatenow")},
                                       QFileInfo(executable_).path());
    }
    bool closeRunningPlayer(QString* error) override {
        return player_.closeAndHold(executable_, kPlayerCloseTimeoutMs, error);
    }
    void releaseRunningPlayer() override { player_.release(); }
    bool startNewVersion() override {
        return QProcess::startDetached(executable_, {}, QFileInfo(executable_).path());
    }
    void announceNewVersion() override { player_.announceNewVersion(kAnnounceTimeoutMs); }

private:
    QString executable_;
    // Holds the player's instance lock from closeRunningPlayer until releaseRunningPlayer.
    RunningPlayer player_;
};

} // namespace

std::unique_ptr<ProgramControl> createProgramControl(const QString& executablePath) {
    return std::make_unique<LocalProgramControl>(executablePath);
}

UpdateFlow::UpdateFlow(Setup setup, UpdateUi& ui, ProgramControl& control, QObject* parent)
    : QObject(parent), s_(std::move(setup)), ui_(ui), control_(control) {}

UpdateFlow::~UpdateFlow() {
    // A worker still unpacking or swapping is let finish: stopping it half way is what the
    // install is built to survive, not what it should do on purpose.
    if (worker_)
        worker_->wait();
}

QString UpdateFlow::packagePath() const {
    // The package lands in the program folder as new.zip. It is removed at start, after a failed
    // download or refused package, and before installing.
    return QDir(s_.programFolder).filePath(QStringLiteral("new.zip"));
}

void UpdateFlow::start() {
    if (s_.packageManaged) {
        // A package-managed installation is never updated here. The start-up check ends silently,
        // and Download mode ends with 1, every other mode with 0.
        if (s_.mode != UpdateMode::CheckAtStart)
            ui_.tell(s_.mainTexts.text(updatetext::kPackageManaged));
        ui_.end(s_.mode == UpdateMode::Download ? 1 : 0);
        return;
    }
    // Clears a leftover from an earlier run so it is never taken for this download.
    QFile::remove(packagePath());
    if (s_.mode == UpdateMode::Download) {
        ui_.showTray(updateText(10), updateText(11));
        download_ = std::make_unique<PackageDownload>(s_.settings, packagePath());
        connect(download_.get(), &PackageDownload::progress, this, [this](qint64 done, qint64 total) {
            ui_.setTrayHint(downloadProgressHint(updateText(3), done, total));
        });
        connect(download_.get(), &PackageDownload::finished, this, &UpdateFlow::downloaded);
        download_->start();
        return;
    }
    if (s_.mode == UpdateMode::CheckAtStart && s_.settings.checkSwitchedOff()) {
        ui_.end(0); // switched off: not even the network is touched
        return;
    }
    check_ = std::make_unique<UpdateCheck>(s_.settings);
    connect(check_.get(), &UpdateCheck::finished, this, &UpdateFlow::checked);
    check_->start();
}

void UpdateFlow::checked(UpdateCheck::Result result) {
    if (result == UpdateCheck::Result::Present) {
        // The running player hears of the new version before the question, whatever the user then
        // answers.
        control_.announceNewVersion();
        if (ui_.ask(updateText(0))) {
            if (!control_.startDownloadMode())
                qCWarning(lcUpdate) << "cannot start the download";
        } else if (s_.mode == UpdateMode::CheckAtStart && ui_.ask(updateText(1))) {
            QString error;
            if (!s_.settings.keepCheckingAtStart(&error))
                qCWarning(lcUpdate).noquote() << "cannot save the check switch:" << error;
        }
    } else if (s_.mode == UpdateMode::CheckAsked) {
        ui_.tell(updateText(2));
    }
    ui_.end(0);
}

void UpdateFlow::downloaded(bool ok) {
    if (!ok) {
        // As before: a failed download ends without a word (it is logged).
        QFile::remove(packagePath());
        ui_.end(1);
        return;
    }
    // The installer is created only after a package and signature have both arrived, and it lives
    // until installed().
    installer_ = std::make_unique<Installer>(s_.programFolder, s_.executableName,
                                             s_.settings.publicKey(), s_.running);
    const QByteArray signature = download_->signature();
    // The signature is captured by value, so the worker uses its own copy instead of reading
    // download_ from another thread.
    runAside([this, signature](QString* error) { return installer_->prepare(packagePath(), signature, error); },
             &UpdateFlow::prepared);
}

void UpdateFlow::prepared(bool ok, const QString& error) {
    if (!ok) {
        QFile::remove(packagePath());
        ui_.tell(s_.mainTexts.text(updatetext::kPackageRefused) + u'\n' + error);
        ui_.end(1);
        return;
    }
    // Nothing further happens until install() or dismiss() is called from the window.
    ui_.showInstallWindow();
}

void UpdateFlow::install() {
    // Ignored when no package was prepared or a worker is still running.
    if (!installer_ || busy_)
        return;
    QString error;
    if (!control_.closeRunningPlayer(&error)) {
        // The window stays: the user closes the player and presses Install again.
        ui_.tell(s_.mainTexts.text(updatetext::kPlayerStillRunning) + u'\n' + error);
        return;
    }
    QFile::remove(packagePath()); // not carried into the new version
    runAside([this](QString* e) { return installer_->install(e); }, &UpdateFlow::installed);
}

void UpdateFlow::installed(bool ok, const QString& error) {
    // The lock is released on failure too, so a player can start again.
    control_.releaseRunningPlayer();
    installer_.reset();
    if (!ok) {
        ui_.tell(s_.mainTexts.text(updatetext::kInstallFailed) + u'\n' + error);
        ui_.end(1);
        return;
    }
    if (!control_.startNewVersion())
        ui_.tell(s_.mainTexts.text(updatetext::kNewVersionNotStarted));
    ui_.end(0);
}

// The outcome is shared between the worker and the handler. Because the handler's context is this
// object, done runs on the flow's thread after the worker has ended.
void UpdateFlow::runAside(std::function<bool(QString*)> work, void (UpdateFlow::*done)(bool, const QString&)) {
    busy_ = true;
    struct Outcome {
        bool ok = false;
        QString error;
    };
    auto outcome = std::make_shared<Outcome>();
    // The installer is touched only by this thread until it finishes; the flow waits for it.
    QThread* worker = QThread::create([work = std::move(work), outcome] { outcome->ok = work(&outcome->error); });
    connect(worker, &QThread::finished, this, [this, worker, outcome, done] {
        worker->deleteLater();
        // Cleared before done runs, so the step that follows is accepted.
        busy_ = false;
        (this->*done)(outcome->ok, outcome->error);
    });
    // Parenting and worker_ keep the thread reachable; the destructor waits on worker_.
    worker->setParent(this);
    worker_ = worker;
    worker->start();
}

void UpdateFlow::dismiss() {
    // A dismissal while a worker runs is ignored, so the installer is never discarded mid-step.
    if (busy_)
        return;
    if (installer_)
        installer_->discard();
    ui_.tell(updateText(9));
    ui_.end(0);
}

} // namespace korvex
