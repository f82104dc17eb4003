// The recording settings (page "radio" of the settings notebook): the folder recordings go
// to, the format menu (WAV through "Windows ACM" or MP3; MP3 at every start, the choice is
// not stored) and the check box that is kept and restored only.
#pragma once
#include <QObject>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace korvex {

struct RadioContext;

class RecordSettingsPage : public QObject {
    Q_OBJECT
public:
    RecordSettingsPage(RadioContext& radio, QWidget* page, QObject* parent);

    // Texts the load-time table does not give.
    void applyLook();
    // The recorder's kind the format menu chooses (Recorder::AcmWav or Recorder::Mp3).
    int chosenKind() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseFormat(int kind);
    void chooseRecordFolder();

    RadioContext& radio_;
    QLabel* folderPrompt_ = nullptr;      // `Label49`
    QLineEdit* folder_ = nullptr;         // `Edit16`
    QPushButton* browseButton_ = nullptr; // `Button25`
    QLabel* formatLabel_ = nullptr;       // `Label50`, opens the format menu
    QMenu* formatMenu_ = nullptr;         // `menuradiosavepar`
    QAction* wavAction_ = nullptr;        // `f8`
    QAction* mp3Action_ = nullptr;        // `f9`
    QCheckBox* keptCheck_ = nullptr;      // `CheckBox15`
    QLabel* keptCheckText_ = nullptr;     // `Label245`, its caption beside it
};

} // namespace korvex
