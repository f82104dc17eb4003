/*
 * Holds the slideshow's picture paths as a TextList read from and written to "photo.ini" in the
 * program folder. A failed load leaves the current lines untouched, append drops empty paths and
 * any holding a line break, and existing keeps only lines naming a file on disk without changing
 * the stored list.
 */
#include "pages/video/photo_list.h"

#include "core/program_folder.h"

#include <QFileInfo>

namespace korvex {

QString PhotoList::file() {
    return ProgramFolder::file(QStringLiteral("photo.ini"));
}

bool PhotoList::load() {
    TextList read;
    if (!readTextFile(file(), read))
        return false;
    list_ = std::move(read);
    return true;
}

bool PhotoList::save() const {
    return writeTextFile(file(), list_);
}

void PhotoList::append(const QStringList& paths) {
    for (const QString& p : paths)
        if (!p.isEmpty() && !p.contains(u'\n') && !p.contains(u'\r'))
            list_.lines.append(p);
}

bool PhotoList::removePath(const QString& path) {
    const qsizetype i = list_.lines.indexOf(path);
    if (i < 0)
        return false;
    list_.lines.removeAt(i);
    return true;
}

QStringList PhotoList::existing() const {
    QStringList out;
    for (const QString& p : list_.lines)
        if (!p.isEmpty() && QFileInfo(p).isFile())
            out.append(p);
    return out;
}

} // namespace korvex
