// What the update tests share: an installed program folder (old version 1.0, with the user's
// own files), signed packages of a newer program, the configuration pointing the updater at a
// local server, and stand-ins for the window and the process control.
#pragma once
#include "https_server.h"
#include "update/update_flow.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

namespace korvex::test {

// Relative path to content, for writing folders and comparing them.
using Tree = QMap<QString, QByteArray>;

Tree readTree(const QString& folder);
void writeTree(const QString& folder, const Tree& files);

class RecordingUi : public UpdateUi {
public:
    QStringList log;
    QList<bool> answers; // taken in order; No once they run out
    bool ended = false;
    int exitCode = -1;
    bool windowShown = false;

    bool ask(const QString& q) override {
        log << QStringLiteral("ask: ") + q;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void tell(const QString& m) override { log << QStringLiteral("tell: ") + m.section(u'\n', 0, 0); }
    void showTray(const QString& title, const QString& text) override {
        log << QStringLiteral("tray: ") + title + u'|' + text;
    }
    void setTrayHint(const QString& hint) override { lastHint = hint; }
    void showInstallWindow() override {
        windowShown = true;
        log << QStringLiteral("window");
    }
    void end(int code) override {
        ended = true;
        exitCode = code;
        log << QStringLiteral("end %1").arg(code);
    }
    QString lastHint;
};

class RecordingControl : public ProgramControl {
public:
    QStringList log;
    bool startDownloadMode() override { return log << QStringLiteral("start updatenow"), true; }
    bool closeRunningPlayer(QString*) override { return log << QStringLiteral("close player"), true; }
    void releaseRunningPlayer() override { log << QStringLiteral("release"); }
    bool startNewVersion() override { return log << QStringLiteral("start new version"), true; }
    void announceNewVersion() override { log << QStringLiteral("announce"); }
};

class UpdateFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString program() const { return root_.filePath(QStringLiteral("prog")); }
    QString file(const QString& rel) const { return program() + u'/' + rel; }
    // The user's files in the installed folder (what an update must leave as it is).
    Tree userFiles() const;

    // The new program folder packed as `version` and signed with `secret` (the test key
    // unless given). Returns the archive's bytes; `signature` gets the base64 signature line.
    QByteArray makePackage(const QString& version, QByteArray* signature, const QByteArray& secret = {},
                           const QDateTime& expires = {});
    // The signature line of any bytes, by the fixture's key.
    QByteArray signBytes(const QByteArray& bytes);

    // update.ini and services.ini of the installed folder, pointing at `packageUrl`.
    // `maxPackageMb` 0: the built-in cap.
    void configure(const QString& packageUrl, const QString& checkSwitch = QStringLiteral("0"),
                   int timeoutMs = 20000, int maxPackageMb = 0);
    UpdateFlow::Setup setup(UpdateMode mode) const;
    // Runs a flow until it ends or shows its window.
    void run(UpdateFlow& flow, RecordingUi& ui);

    // Runs the installed program and gives what it printed (its version).
    QString runProgram() const;

    QTemporaryDir root_;
    QTemporaryDir runtime_;
    QByteArray publicKey_, secretKey_;
    InterfaceTexts updateTexts_, mainTexts_;
};

} // namespace korvex::test
