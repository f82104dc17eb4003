// The tag editor's model of one audio file: the fields it shows and edits, the lyrics and the
// embedded pictures, read through TagLib and written back so that a failed or interrupted save
// leaves the file as it was. No widgets; the editor page drives it.
//
// Threads: every function is reentrant; a save reads and writes only its own file, so it may
// run on a worker thread while the UI thread goes on.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "engine/audio/shaping/loudness_gain.h"

#include <optional>

namespace korvex {

// Picture kinds, numbered as the cover views and the picture list expect them.
enum PictureKind : int { PictureUnknown = 0, PictureJpeg = 1, PicturePng = 2, PictureBmp = 3, PictureGif = 4 };

struct TagPicture {
    QString name;         // the caption of its row in the picture list
    QByteArray data;      // the picture file's bytes, unchanged
    int format = PictureUnknown;
    QString mimeType;
    QString description;
    int coverType = 3;    // the ID3v2 picture type; 3 is the front cover
    int width = 0;
    int height = 0;
    int colorDepth = 0;
    int colorCount = 0;
};

// What the first bytes of a picture say: the kind, the MIME type and the colour depth (FF D8
// JPEG at 24 bits, 89 50 PNG at its header's bit depth, 47 49 GIF at its bits per pixel, 42 4D
// a bitmap at its pixel format); width and height come from decoding it. Anything else is
// kind 0 with no MIME type and sizes 0.
TagPicture describePicture(const QByteArray& bytes);

// A picture file as the editor adds it: named and described after the file name, a front
// cover. False (with `out` untouched) when the file cannot be read or is not a picture that
// decodes.
bool pictureFromFile(const QString& path, TagPicture& out);

// The file name extension for a picture's MIME type (".jpg", ".png", ".gif", ".bmp",
// ".unknown").
QString pictureFileExtension(const QString& mimeType);

// The genre names of the editor's list: the ID3v1 genres with the common extension, 148 names.
const QStringList& genreNames();

struct TagFields {
    // Edited and written back.
    QString title, artist, album, composer, year, track, genre, lyrics;
    // Shown only.
    QString albumArtist, purchaseAccount, copyright, purchaseCountry, purchaseDate;
};

// The first unsynchronised-lyrics frame of an MP3's ID3v2 tag: kept when the text is replaced.
struct LyricsFrameInfo {
    bool present = false;
    QByteArray language; // three letters
    QString description;
};

struct TagDocument {
    QString path;
    bool loaded = false; // false: the file's tags could not be read; the fields are empty
    TagFields fields;    // as loaded; the editor changes its own copy
    QList<TagPicture> pictures;
    LyricsFrameInfo lyricsFrame;
};

TagDocument loadTagDocument(const QString& path);

enum class TagSaveStatus {
    Saved,
    Unsupported,    // a file kind the tag library cannot write
    ReadFailed,     // the file could not be read (missing, no permission, damaged)
    TagWriteFailed, // the tag library refused to write the tags
    WriteFailed,    // the new file could not be written or put in place (disk full, folder read-only)
};

struct TagSaveResult {
    TagSaveStatus status = TagSaveStatus::Saved;
    QString detail; // for the log and the message shown
    bool ok() const { return status == TagSaveStatus::Saved; }
};

struct TagChanges {
    TagFields fields;            // the fields as edited
    TagFields loadedFields;      // as they were loaded: untouched fields keep their frames
    bool picturesChanged = false;
    QList<TagPicture> pictures;  // the whole picture list, in order, when it changed
    // ReplayGain values to write into the file's main tag (Opus: its R128 fields); none: the
    // file's values stay as they are.
    std::optional<audio::GainInfo> replayGain;
};

// Writes the edited fields (the year into both the release date and the year) and, when they
// changed, the pictures. The new file is built in memory and replaces the old one atomically
// only when the tag library reported success; the file's permissions stay as they were.
TagSaveResult saveTagDocument(const QString& path, const TagChanges& changes);

} // namespace korvex
