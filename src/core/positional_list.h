// A list of lines addressed by index, loaded whole and written whole (the settings files).
// Lines the program does not understand are kept as they are and written back unchanged.
#pragma once
#include "core/text_file.h"

namespace korvex {

class PositionalList {
public:
    PositionalList() = default;

    // Loads a file. Lines missing at its end are taken from `defaults` (the shipped file), so
    // every index the defaults hold exists afterwards. A missing or unreadable file yields the
    // defaults in `defaultEncoding`. Returns whether the file itself was read.
    bool load(const QString& path, const QStringList& defaults = {},
              TextEncoding defaultEncoding = TextEncoding::Utf8);
    // Writes the lines in the encoding they were read in (or `encoding()` as set).
    bool save(const QString& path, QString* error = nullptr) const;
    bool saveAs(const QString& path, TextEncoding encoding, QString* error = nullptr);

    int size() const { return static_cast<int>(lines_.size()); }
    bool isEmpty() const { return lines_.isEmpty(); }
    QString value(int index) const;
    // A flag is on only when its line is exactly "1".
    bool flag(int index) const { return value(index) == QLatin1String("1"); }
    // The line as a decimal number; a line that holds no number gives the shipped default's
    // number, or `fallback` when that is no number either.
    int intValue(int index, int fallback = 0) const;
    // Changes a line that exists; an index past the end is ignored (positional files never
    // grow), and false is returned.
    bool setValue(int index, const QString& value);
    bool setFlag(int index, bool on) { return setValue(index, on ? QStringLiteral("1") : QStringLiteral("0")); }

    const QStringList& lines() const { return lines_; }
    void setLines(const QStringList& lines) { lines_ = lines; }
    TextEncoding encoding() const { return encoding_; }
    void setEncoding(TextEncoding e) { encoding_ = e; }

private:
    QStringList lines_;
    QStringList defaults_;
    TextEncoding encoding_ = TextEncoding::Utf8;
};

// The shipped copy of a file of the data folder, built into the program ("zunosys/parfile.ini").
QStringList shippedDefaultLines(const QString& relative);

} // namespace korvex
