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

    QListWidget* folderList() const { return folderListBox; }
    // The full-scan button `Button4`.
    QAbstractButton* scanButton() const;
    // The loudness analysis' state under the scan's progress bar; empty text hides it.
    void showLoudnessStatus(const QString& text);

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

    QLabel* foldersHeading = nullptr;          // `Label1`
    QLabel* foldersHint = nullptr;             // `Label2`
    QListWidget* folderListBox = nullptr;      // `ListBox1`
    QPushButton* addFolderButton = nullptr;    // `Button1`
    QPushButton* removeFolderButton = nullptr; // `Button2`
    QPushButton* clearFoldersButton = nullptr; // `Button3`
    QPushButton* fullScanButton = nullptr;     // `Button4`
    QProgressBar* scanProgressBar = nullptr;   // `ProgressBarScan`
    QLabel* loudnessStatus = nullptr;          // `LabelLoudnessStatus`: the loudness analysis
    QLabel* optionsHeading = nullptr;          // `Label56`
    QCheckBox* collectNewMusicBox = nullptr;   // `CheckBox9`, setting 19
    QCheckBox* limitNewMusicBox = nullptr;     // `CheckBox10`, setting 20
    QLabel* limitLabel = nullptr;              // `Label64`
    QLineEdit* limitEdit = nullptr;            // `Edit17`, setting 21
    QLabel* limitUnitLabel = nullptr;          // `Label65`
    QCheckBox* checkAtStartBox = nullptr;      // `CheckBox12`, setting 25
    QCheckBox* hideUpdateBox = nullptr;        // `CheckBox11`, setting 24
    QCheckBox* importM3uBox = nullptr;         // `CheckBox18`, setting 42
};

} // namespace korvex
