// Text and bytes between TagLib and Qt: TagLib keeps its strings as wide characters, and takes
// UTF-8 in.
#pragma once
#include <QByteArray>
#include <QString>

#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

namespace korvex {

inline QString toQ(const TagLib::String& s) {
    if (s.isEmpty())
        return {};
    return QString::fromWCharArray(s.toCWString(), static_cast<qsizetype>(s.size()));
}

inline QByteArray toQ(const TagLib::ByteVector& v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

inline TagLib::String toT(const QString& s) {
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

inline TagLib::ByteVector toT(const QByteArray& b) {
    return TagLib::ByteVector(b.constData(), static_cast<unsigned int>(b.size()));
}

} // namespace korvex
