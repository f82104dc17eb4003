// The library settings page ("parlib" of the settings notebook): the folder list `ListBox1`
// with add, remove and clear, the scan button and its progress bar, and the library options
// (settings 19, 20, 21, 24, 25 and 42).
#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace korvex {

class LibraryModel;
class ProgramSettings;

class LibrarySettingsPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's widgets into `page`.
    LibrarySettingsPage(QWidget* page, ProgramSettings& settings, LibraryModel& model,
                        QObject* parent = nullptr);

    // Asks for a folder to add; the default is the platform's folder chooser. An empty answer
    // adds nothing.
    void setFolderChooser(std::function<QString()> choose) { chooseFolder_ = std::move(choose); }
    // Called before a scan starts (hides the notice panel, closes the folder page).
    void setBeforeScan(std::function<void()> before) { beforeScan_ = std::move(before); }

    void refreshFolders();
    // The control values from the settings lines (at start and after a reload).
    void loadOptions();

    QListWidget* folderList() const { return ListBox1; }
    // The full-scan button `Button4`.
    QAbstractButton* scanButton() const;

Q_SIGNALS:
    // The folder list changed (added, removed or cleared).
    void foldersChanged();
    // A check box wrote its settings line (`Setting::…`).
    void flagChanged(int line);

private:
    void addFolder();
    void removeFolder();
    void clearFolders();
    void startScan();
    void writeLimit();
    void bindFlag(QCheckBox* box, int line);

    ProgramSettings& settings_;
    LibraryModel& model_;
    std::function<QString()> chooseFolder_;
    std::function<void()> beforeScan_;
    bool loading_ = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr; // add
    QPushButton* Button2 = nullptr; // remove
    QPushButton* Button3 = nullptr; // clear
    QPushButton* Button4 = nullptr; // scan
    QProgressBar* ProgressBarScan = nullptr;
    QLabel* Label56 = nullptr;
    QCheckBox* CheckBox9 = nullptr;  // setting 19
    QCheckBox* CheckBox10 = nullptr; // setting 20
    QLabel* Label64 = nullptr;
    QLineEdit* Edit17 = nullptr;     // setting 21
    QLabel* Label65 = nullptr;
    QCheckBox* CheckBox12 = nullptr; // setting 25
    QCheckBox* CheckBox11 = nullptr; // setting 24
    QCheckBox* CheckBox18 = nullptr; // setting 42
};

} // namespace korvex
