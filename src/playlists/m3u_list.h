// The M3U list: three aligned lists (path, display title, duration in seconds) read from and
// written to M3U files. Entries are resolved against the list file's own location.
#pragma once
#include "core/text_codec.h"
#include "playlists/m3u_parse.h"

#include <QObject>
#include <stdexcept>

namespace korvex {

// Raised by LoadFromFile for a file that does not exist.
class M3UError : public std::runtime_error {
public:
    explicit M3UError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class M3uList : public QObject {
    Q_OBJECT
public:
    // `env` is the list's own view of the disk and its own tag reader.
    explicit M3uList(M3UEnvironment env, QObject* parent = nullptr);

    int MaxLengthArtist = 20;

    int LastInsertIndex() const { return lastInsertIndex_; }
    const QStringList& Files() const { return files_; }
    const QStringList& Titles() const { return titles_; }
    const QStringList& Durations() const { return durations_; }
    int count() const { return static_cast<int>(files_.size()); }

    // Throws M3UError when the file does not exist.
    void LoadFromFile(const QString& fileName);
    // Writes "#EXTM3U" and the entries, paths relative to the list's folder where they lie in
    // it. A list read from a file keeps that file's encoding (a legacy code page becomes UTF-16,
    // which holds every title); a new list is UTF-16 with a byte-order mark, or UTF-8 for
    // ".m3u8". Returns false when the file could not be written (the previous file stays).
    bool SaveToFile(const QString& fileName, QString* error = nullptr);

    void Add(const QString& path, bool update = true);
    void AddFiles(const QStringList& lines);
    void Insert(int index, const QString& path, bool update = true);
    void Delete(int index, bool update = true);
    void Clear(bool update = true);
    // Moves the entry's file on disk; true when the file was renamed.
    bool Rename(int index, const QString& newPath);
    void rescan();
    void sortByFileName();
    void sortByTitle();
    void sortByDuration();
    void Update();

Q_SIGNALS:
    void loadStarting();   // before a bulk load
    void entriesChanged(); // after every change

private:
    bool parseOne(const QString& path, M3UEntry& entry) const;
    void append(const M3UEntry& entry);
    void insertAt(int index, const M3UEntry& entry);
    template <typename Less> void sortBy(Less less);

    M3UEnvironment env_;
    QStringList temp_; // raw lines while reading or writing
    QStringList files_;
    QStringList titles_;
    QStringList durations_;
    int lastInsertIndex_ = -1;
    TextEncoding loadedEncoding_ = TextEncoding::Utf16LE;
    bool loaded_ = false;
};

} // namespace korvex
