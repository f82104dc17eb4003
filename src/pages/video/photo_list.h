// `PhotoList`: the slideshow's pictures, one absolute path per line of "photo.ini" in the
// program folder. Lines whose file is gone stay in the file and are skipped where pictures
// are shown.
#pragma once
#include "core/text_file.h"

#include <QString>
#include <QStringList>

namespace korvex {

class PhotoList {
public:
    static QString file();

    // False when "photo.ini" is missing or unreadable; the lines are then left as they were.
    bool load();
    bool save() const;

    const QStringList& lines() const { return list_.lines; }
    bool isEmpty() const { return list_.lines.isEmpty(); }
    void append(const QStringList& paths);
    // Deletes the first line holding `path`; false when none does.
    bool removePath(const QString& path);
    // The lines whose file exists, in file order.
    QStringList existing() const;

private:
    TextList list_;
};

} // namespace korvex
