// The line format of radio station lists (".zrl" files and the catalogue's category files):
// station name, "|", stream address.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

struct RadioStation {
    QString name;
    QString address;
    bool operator==(const RadioStation&) const = default;
};

// Field 1 is the name, field 2 the address. A line without "|" is a name with an empty
// address; an empty line an empty station; anything after a second "|" is ignored.
RadioStation parseRadioLine(const QString& line);

// The line of a station. "|" is deleted from both values, and so are line breaks, which would
// otherwise split one station over two lines of the file.
QString radioLine(const QString& name, const QString& address);

// Splits a whole list into the two parallel columns of the station view.
void splitRadioLines(const QStringList& lines, QStringList& names, QStringList& addresses);

} // namespace korvex
