// The real main window on a throw-away program folder, shown, for the shell's tests: with a
// library folder (an empty temporary one unless the test gives the list) and, when asked,
// with the subsystems (library, pages, player) attached.
#pragma once
#include "shell/main_window.h"
#include "shell/notebook.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QLabel>
#include <QPair>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace korvex {
class Navigation;
class Subsystems;
} // namespace korvex

namespace korvex::test {

class WindowFixture {
public:
    struct Options {
        QStringList arguments;
        // The library's folder list as written to findfolder.ini, unless the fixture's own
        // empty music folder is the library.
        bool ownMusicFolder = true;
        QByteArray findFolders;
        bool subsystems = false;
        // The audio library with the null output (for tests that play).
        bool nullAudio = false;
        // Lines of zunosys/parfile.ini (index, value) written before the window is made.
        QList<QPair<int, QString>> settingLines;
        // Runs after the window (and subsystems) are made and before the window is shown.
        std::function<void(MainWindow&)> beforeShow;

        Options& withArguments(QStringList a) {
            arguments = std::move(a);
            return *this;
        }
        Options& withFindFolders(QByteArray list) {
            ownMusicFolder = false;
            findFolders = std::move(list);
            return *this;
        }
        Options& withSubsystems() {
            subsystems = true;
            return *this;
        }
        Options& withNullAudio() {
            nullAudio = true;
            return *this;
        }
        Options& withSetting(int line, const QString& value) {
            settingLines.append({line, value});
            return *this;
        }
        Options& withBeforeShow(std::function<void(MainWindow&)> f) {
            beforeShow = std::move(f);
            return *this;
        }
    };
    WindowFixture() : WindowFixture(Options{}) {}
    explicit WindowFixture(Options options);
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    TempProgramFolder folder;
    QTemporaryDir music;
    QStringList modes; // the secondary modes the window asked to start
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Subsystems> subsystems;

    template <typename T = QWidget> T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    Notebook* nb(const char* name) const { return control<Notebook>(name); }
    void click(const char* name) const { control<QAbstractButton>(name)->click(); }
    bool shown(const char* name) const { return !control(name)->isHidden(); }
    bool sideOpen() const { return control("SplitView1")->isVisible(); }
    Navigation& nav() const { return *window->navigation(); }
    QString title() const { return control<QLabel>("Panel1Caption")->text(); }

private:
    bool nullAudio_ = false;
};

} // namespace korvex::test
