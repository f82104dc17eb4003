// The page columns of the all-songs view: the fields of every library entry whose file
// exists, in file order.
//
// A 100 000-line library would be 700 000 separate strings as lists of fields; here the rows
// point into one shared text instead (normally the list file's own text, read once), and a
// field becomes a QString only when someone asks for it, for the rows on screen. Copies are
// cheap: the text and the row table are shared until one side changes.
#pragma once
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

namespace korvex {

// The fields of a row, in the order of a library entry line.
enum class SongField : std::uint8_t { Title, Artist, Album, Genre, Year, Path, Duration };
inline constexpr int kSongFieldCount = 7;

class LibraryColumns {
public:
    using Fields = std::array<QStringView, kSongFieldCount>;

    LibraryColumns();
    LibraryColumns(const LibraryColumns&);
    LibraryColumns(LibraryColumns&&) noexcept;
    LibraryColumns& operator=(const LibraryColumns&);
    LibraryColumns& operator=(LibraryColumns&&) noexcept;
    ~LibraryColumns();

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    void clear();
    void reserve(qsizetype rows);
    // No rows, over the same shared text: rows of this one appended to it are not copied.
    LibraryColumns emptySharingText() const;

    // A field of a row; outside the rows an empty view. The view lives as long as this object
    // (or a copy sharing its text) is not changed.
    QStringView view(qsizetype row, SongField field) const;
    QString text(qsizetype row, SongField field) const { return view(row, field).toString(); }
    QString title(qsizetype row) const { return text(row, SongField::Title); }
    QString artist(qsizetype row) const { return text(row, SongField::Artist); }
    QString album(qsizetype row) const { return text(row, SongField::Album); }
    QString genre(qsizetype row) const { return text(row, SongField::Genre); }
    QString year(qsizetype row) const { return text(row, SongField::Year); }
    QString path(qsizetype row) const { return text(row, SongField::Path); }
    QString duration(qsizetype row) const { return text(row, SongField::Duration); }
    // One field of every row (for tests and small lists).
    QStringList column(SongField field) const;

    // Appends a row with the given fields (copied).
    void appendRow(const Fields& fields);
    // Appends row `row` of `other`: shares `other`'s text when both rows come from the same
    // list file, copies the fields otherwise.
    void appendRow(const LibraryColumns& other, qsizetype row);
    void append(const LibraryColumns& other);
    // Gives row `row` the fields of row 0 of `entry`, keeping its path.
    void replaceRow(qsizetype row, const LibraryColumns& entry);

    bool operator==(const LibraryColumns& other) const;
    bool operator!=(const LibraryColumns& other) const { return !(*this == other); }

    // Rows over `text`, each given as its fields' offsets into it (for the list readers).
    struct Span {
        std::uint32_t start[kSongFieldCount];
        std::uint32_t length[kSongFieldCount];
    };
    static LibraryColumns overText(QString text);
    void appendSpan(const Span& span);

private:
    class Data;
    QSharedDataPointer<Data> d;
};

// Splits every line and keeps those whose path names an existing file. Uses all cores; the
// result keeps the order of `lines`.
LibraryColumns buildAllSongsColumns(const QStringList& lines);

// The same over the whole text of a list (lines ended by CR LF or LF); the rows keep the
// text and point into it.
LibraryColumns buildAllSongsColumnsFromText(const QString& text);

// "media.list" (or another list file) read and turned into columns.
LibraryColumns loadAllSongsColumns();
LibraryColumns loadAllSongsColumns(const QString& mediaListPath);

} // namespace korvex
