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
class QImage;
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

class Navigator;
class PlayerCore;
class TagThumbnailLoader;

// The window's parts and services the editor works with; a hook left unset is skipped.
struct TagEditorFrame {
    QStackedWidget* tags = nullptr;     // `NotebookTAG`, on the settings page "info"
    QStackedWidget* settings = nullptr; // `NotebookPAR`, whose page "info" the editor is
    PlayerCore* player = nullptr;       // stops and resumes the file being saved
    // Before a save: the library's notice panel is hidden and its changed flag cleared.
    std::function<void()> beforeSave;
    // After a successful save: the file's library entry is read again.
    std::function<void(const QString& path)> tagsSaved;
    // Find lyrics (`Label131`): the lyrics window for the search words (artist, blank, title).
    // Without it the link is not offered.
    std::function<void(const QString& words)> findLyrics;
    // Find a cover online (`Button56`) for the artist and the album; without it the button
    // is disabled.
    std::function<void(const QString& artist, const QString& album)> findCover;
    // "Write ReplayGain tags" (`ButtonReplayGain`) for the file in the editor; without it the
    // button is not offered.
    std::function<void(const QString& path)> writeReplayGain;
};

class TagEditorPage : public QObject {
    Q_OBJECT
public:
    TagEditorPage(TagEditorFrame frame, Navigator& nav, QObject* parent = nullptr);
    ~TagEditorPage() override;

    // Opens the editor for a file: its path into `Edit7`, the fields, lyrics and pictures read,
    // the "tag" tab shown and the settings page "info" brought up on the opened side panel.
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
    // Button56: the online cover search for the fields' artist and album (both needed).
    void findPicture();
    // A cover found online joins the pictures as a JPEG (saved with the next save), and the
    // editor shows its picture tab.
    void takeCover(const QImage& cover);
    // The link `Label131`: asks for the lyrics of the edited file by its artist and title.
    void findLyrics();
    // Lyrics taken from a lyrics site: they replace the lyrics box and the tags are saved, with
    // the editor shown on its lyrics tab and the window brought to the front.
    void takeLyrics(const QString& lyrics);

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
    Navigator& nav_;
    TagDocument doc_;
    QList<TagPicture> pictures_; // the list as edited; reaches the file at the next save
    bool picturesChanged_ = false;
    bool saving_ = false;
    TagThumbnailLoader* thumbnails_ = nullptr;

    QWidget* strip_ = nullptr;
    // The tabs of the strip: "tag" `SpeedButton20`, "ly" `SpeedButton21`, "coverart"
    // `SpeedButton83`.
    QToolButton* tagTabButton_ = nullptr;
    QToolButton* lyricsTabButton_ = nullptr;
    QToolButton* pictureTabButton_ = nullptr;
    QScrollArea* fieldScroll_ = nullptr;         // `ScrollBox4`
    QLineEdit* fileEdit_ = nullptr;              // `Edit7`, the file
    QLineEdit* titleEdit_ = nullptr;             // `ETitle`
    QLineEdit* artistEdit_ = nullptr;            // `EArtist`
    QLineEdit* albumEdit_ = nullptr;             // `EAlbum`
    QLineEdit* composerEdit_ = nullptr;          // `EComposer`
    QLineEdit* yearEdit_ = nullptr;              // `EYear`
    QLineEdit* trackEdit_ = nullptr;             // `ETrack`
    QLineEdit* genreEdit_ = nullptr;             // `Edit10`, the genre's text
    QComboBox* genreList_ = nullptr;             // `EGenre`, the genres to choose from
    QLineEdit* albumArtistEdit_ = nullptr;       // `Edit8`
    QLineEdit* purchaseAccountEdit_ = nullptr;   // `Edit11`
    QLineEdit* copyrightEdit_ = nullptr;         // `Edit15`
    QLineEdit* purchaseCountryEdit_ = nullptr;   // `Edit12`
    QLineEdit* purchaseDateEdit_ = nullptr;      // `Edit14`
    QLineEdit* bitRateEdit_ = nullptr;           // `Edit9`
    QPlainTextEdit* lyricsEdit_ = nullptr;       // `Memo1`
    QPushButton* findLyricsLink_ = nullptr;      // `Label131`, a link
    QPushButton* saveButton_ = nullptr;          // `Button23`, below the tabs
    QPushButton* replayGainButton_ = nullptr;    // `ButtonReplayGain`, beside it
    QPushButton* addPictureButton_ = nullptr;    // `Button20`
    QPushButton* deletePictureButton_ = nullptr; // `Button21`
    QPushButton* savePictureButton_ = nullptr;   // `Button451`, to a file
    QPushButton* findPictureButton_ = nullptr;   // `Button56`, online
    QListWidget* pictureList_ = nullptr;         // `ListView2`
};

// Builds the editor into the frame's `NotebookTAG`; null when the frame has none.
TagEditorPage* installTagEditor(QObject* owner, TagEditorFrame frame, Navigator& nav);

} // namespace korvex
