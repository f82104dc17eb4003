// The tag editor: the settings page "info" with the tabs "tag" (the fields), "ly" (the lyrics)
// and "coverart" (the embedded pictures) of `NotebookTAG`, for one local audio file. Saves run
// off the UI thread; the file that is playing is stopped for the save and resumed after it.
#pragma once
#include "library/tag_document.h"
#include "pages/tags/playback_hold.h"

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace korvex {

class PlayerCore;
class TagThumbnailLoader;

// The window's parts and services the editor works with; a hook left unset is skipped.
struct TagEditorFrame {
    QStackedWidget* tags = nullptr; // `NotebookTAG`, on the settings page "info"
    PlayerCore* player = nullptr;   // stops and resumes the file being saved
    // Shows the settings page "info" on the side panel and opens the panel.
    std::function<void()> showPage;
    // Before a save: the library's notice panel is hidden and its changed flag cleared.
    std::function<void()> beforeSave;
    // After a successful save: the file's library entry is read again.
    std::function<void(const QString& path)> tagsSaved;
};

class TagEditorPage : public QObject {
    Q_OBJECT
public:
    explicit TagEditorPage(TagEditorFrame frame, QObject* parent = nullptr);
    ~TagEditorPage() override;

    // Opens the editor for a file: its path into `Edit7`, the fields, lyrics and pictures read,
    // the "tag" tab shown and the settings page brought up.
    void showTagEditor(const QString& path);
    // The file in the editor (`Edit7`); empty before the first one.
    QString path() const;
    // Shows a tab of the strip: "tag", "ly" or "coverart".
    void showTab(const QString& tab);

    // The commands of the page's buttons.
    void save();          // Button23
    void addPicture();    // Button20
    void deletePicture(); // Button21
    void savePicture();   // Button451

    bool saving() const { return saving_; }
    const QList<TagPicture>& pictures() const { return pictures_; }

    // Dialog steps, replaceable by tests.
    std::function<QString()> choosePictureFile;
    std::function<QString(const QString& suggestedName)> choosePictureTarget;
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& text)> showError;
    std::function<void(const QString& text)> showInformation;

Q_SIGNALS:
    // A save has ended (the page shows the file as it is now).
    void saveFinished(bool ok);
    // Every thumbnail of the picture list is in place.
    void picturesShown();

private:
    void buildStrip(QWidget* host);
    void buildTagTab(QWidget* page);
    void buildLyricsTab(QWidget* page);
    void buildPictureTab(QWidget* page);
    void fillFields(const TagDocument& doc);
    void refreshPictureList();
    void finishSave(const TagSaveResult& result, PlaybackHold hold);
    TagFields editedFields() const;
    void setBusy(bool busy);

    TagEditorFrame frame_;
    TagDocument doc_;
    QList<TagPicture> pictures_; // the list as edited; reaches the file at the next save
    bool picturesChanged_ = false;
    bool saving_ = false;
    TagThumbnailLoader* thumbnails_ = nullptr;

    QWidget* strip_ = nullptr;
    QToolButton* SpeedButton20 = nullptr; // "tag"
    QToolButton* SpeedButton21 = nullptr; // "ly"
    QToolButton* SpeedButton83 = nullptr; // "coverart"
    QScrollArea* ScrollBox4 = nullptr;
    QLineEdit* Edit7 = nullptr; // the file
    QLineEdit* ETitle = nullptr;
    QLineEdit* EArtist = nullptr;
    QLineEdit* EAlbum = nullptr;
    QLineEdit* EComposer = nullptr;
    QLineEdit* EYear = nullptr;
    QLineEdit* ETrack = nullptr;
    QLineEdit* Edit10 = nullptr;  // genre text
    QComboBox* EGenre = nullptr;  // genre list
    QLineEdit* Edit8 = nullptr;   // album artist
    QLineEdit* Edit11 = nullptr;  // purchase account
    QLineEdit* Edit15 = nullptr;  // copyright
    QLineEdit* Edit12 = nullptr;  // purchase country
    QLineEdit* Edit14 = nullptr;  // purchase date
    QLineEdit* Edit9 = nullptr;   // bit rate
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button23 = nullptr;  // save, below the tabs
    QPushButton* Button20 = nullptr;  // add picture
    QPushButton* Button21 = nullptr;  // delete picture
    QPushButton* Button451 = nullptr; // save picture to a file
    QPushButton* Button56 = nullptr;  // find a picture online (not offered yet)
    QListWidget* ListView2 = nullptr;
};

// Builds the editor into the frame's `NotebookTAG`; null when the frame has none.
TagEditorPage* installTagEditor(QObject* owner, TagEditorFrame frame);

} // namespace korvex
