#include "update/update_flow.h"

#include "update/log.h"
#include "update/package_download.h"
#include "update/progress_hint.h"
#include "update/running_player.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace korvex {
namespace {

// How long the running player may take to save and close.
constexpr int kPlayerCloseTimeoutMs = 60000;

class LocalProgramControl final : public ProgramControl {
public:
    explicit LocalProgramControl(const QString& executable) : executable_(executable) {}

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

private:
    QString executable_;
    RunningPlayer player_;
};

} // namespace

std::unique_ptr<ProgramControl> createProgramControl(const QString& executablePath) {
    return std::make_unique<LocalProgramControl>(executablePath);
}

UpdateFlow::UpdateFlow(Setup setup, UpdateUi& ui, ProgramControl& control, QObject* parent)
    : QObject(parent), s_(std::move(setup)), ui_(ui), control_(control) {}

UpdateFlow::~UpdateFlow() = default;

QString UpdateFlow::packagePath() const {
    return QDir(s_.programFolder).filePath(QStringLiteral("new.zip"));
}

void UpdateFlow::start() {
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
    installer_ = std::make_unique<Installer>(s_.programFolder, s_.executableName,
                                             s_.settings.publicKey(), s_.running);
    QString error;
    if (!installer_->prepare(packagePath(), download_->signature(), &error)) {
        QFile::remove(packagePath());
        ui_.tell(s_.mainTexts.text(updatetext::kPackageRefused) + u'\n' + error);
        ui_.end(1);
        return;
    }
    ui_.showInstallWindow();
}

void UpdateFlow::install() {
    if (!installer_)
        return;
    QString error;
    if (!control_.closeRunningPlayer(&error)) {
        // The window stays: the user closes the player and presses Install again.
        ui_.tell(s_.mainTexts.text(updatetext::kPlayerStillRunning) + u'\n' + error);
        return;
    }
    QFile::remove(packagePath()); // not carried into the new version
    const bool installed = installer_->install(&error);
    control_.releaseRunningPlayer();
    installer_.reset();
    if (!installed) {
        ui_.tell(s_.mainTexts.text(updatetext::kInstallFailed) + u'\n' + error);
        ui_.end(1);
        return;
    }
    if (!control_.startNewVersion())
        ui_.tell(s_.mainTexts.text(updatetext::kNewVersionNotStarted));
    ui_.end(0);
}

void UpdateFlow::dismiss() {
    if (installer_)
        installer_->discard();
    ui_.tell(updateText(9));
    ui_.end(0);
}

} // namespace korvex
