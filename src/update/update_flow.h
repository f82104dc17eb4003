// The three update modes as one process each runs them: the checks ("update" at start, which
// the user can switch off, and "update1" when asked) and the download with its install. The
// questions, messages, tray icon and window are the UI's; starting and closing programs is
// the ProgramControl's, so the flow runs the same in the window and in tests.
#pragma once
#include "core/lang/interface_texts.h"
#include "update/installer.h"
#include "update/update_check.h"
#include "update/update_settings.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

namespace korvex {

class PackageDownload;

enum class UpdateMode { CheckAtStart, CheckAsked, Download };

class UpdateUi {
public:
    virtual ~UpdateUi() = default;
    virtual bool ask(const QString& question) = 0; // Yes/No
    virtual void tell(const QString& message) = 0;
    virtual void showTray(const QString& title, const QString& text) = 0;
    virtual void setTrayHint(const QString& hint) = 0;
    // The package is here and checked: the window with its install button is shown.
    virtual void showInstallWindow() = 0;
    // The instance has nothing more to do.
    virtual void end(int exitCode) = 0;
};

class ProgramControl {
public:
    virtual ~ProgramControl() = default;
    virtual bool startDownloadMode() = 0;
    // Closes the running player (see RunningPlayer) and keeps others from starting.
    virtual bool closeRunningPlayer(QString* error) = 0;
    virtual void releaseRunningPlayer() = 0;
    virtual bool startNewVersion() = 0;
    // Tells a running player that a new version is there, so that it offers the new-version
    // link `Label147` even after the question here was declined.
    virtual void announceNewVersion() = 0;
};

// The real processes: this executable in "updatenow" mode, the player of this executable
// closed through the hand-off channel, the new version started without arguments.
std::unique_ptr<ProgramControl> createProgramControl(const QString& executablePath);

// Texts of this window beyond those of "update.lands", from the main texts.
namespace updatetext {
constexpr int kPackageRefused = 520;
constexpr int kInstallFailed = 521;
constexpr int kPlayerStillRunning = 522;
constexpr int kNewVersionNotStarted = 523;
constexpr int kPackageManaged = 801;
} // namespace updatetext

class UpdateFlow : public QObject {
    Q_OBJECT
public:
    struct Setup {
        UpdateMode mode = UpdateMode::CheckAsked;
        UpdateSettings settings;
        InterfaceTexts updateTexts; // "update.lands"
        InterfaceTexts mainTexts;   // "main.lands"
        QString programFolder;      // the executable's folder, replaced by an install
        QString executableName;
        ProgramVersion running = ProgramVersion::running();
        // An installed copy: its folder is the package manager's, which brings new versions.
        // The check the user asks for says so, the check at start keeps quiet and nothing is
        // downloaded.
        bool packageManaged = false;
    };
    UpdateFlow(Setup setup, UpdateUi& ui, ProgramControl& control, QObject* parent = nullptr);
    ~UpdateFlow() override;

    // Every mode first deletes a package left by an earlier download.
    void start();
    // The install button and the second button of the download window. The unpacking and the
    // install run on a worker thread; the UI hears the outcome through end() or tell().
    void install();
    void dismiss();

    QString packagePath() const;

private:
    void checked(UpdateCheck::Result result);
    void downloaded(bool ok);
    void prepared(bool ok, const QString& error);
    void installed(bool ok, const QString& error);
    // Runs `work` on a thread of its own and `done` back on this object's thread.
    void runAside(std::function<bool(QString*)> work, void (UpdateFlow::*done)(bool, const QString&));
    QString updateText(int n) const { return s_.updateTexts.text(n); }

    Setup s_;
    UpdateUi& ui_;
    ProgramControl& control_;
    std::unique_ptr<UpdateCheck> check_;
    std::unique_ptr<PackageDownload> download_;
    std::unique_ptr<Installer> installer_;
    bool busy_ = false; // a worker runs: the buttons wait
    QPointer<QThread> worker_;
};

} // namespace korvex
