// The interface texts of one language: line N of "lang/<folder>/main.lands" is text N. Every
// caption, hint, column title and message of the player is looked up here by number.
// Loaded on the UI thread; other threads may read texts while no load runs.
#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvex {

class InterfaceTexts {
public:
    // The file of the main window's texts; the update window and the language window keep
    // their own files in the same folder ("update.lands", "lang.lands").
    static QString mainFile() { return QStringLiteral("main.lands"); }

    InterfaceTexts() = default;

    // Loads "lang/<folder>/<fileName>" beside the executable. A text the file lacks (a missing
    // or unreadable file, a file shorter than the number, an empty line) is taken from the
    // shipped English file, so no caption is left blank; that is logged once per load.
    // Returns whether the language's own file was read.
    bool load(const QString& languageFolder, const QString& fileName = mainFile());

    // Text N; an empty string for a number beyond both the language and English.
    QString text(int n) const;
    int size() const { return static_cast<int>(lines_.size()); }
    const QStringList& lines() const { return lines_; }
    QString folder() const { return folder_; }
    QString fileName() const { return fileName_; }
    // Numbers that came from English rather than from the language's own file.
    const QSet<int>& fallbackNumbers() const { return fallback_; }

    // The process-wide texts of the main window (`langs`).
    static InterfaceTexts& current();

private:
    QStringList lines_;
    QSet<int> fallback_;
    QString folder_;
    QString fileName_ = mainFile();
};

// A language folder's name is one plain path component (no separators, not "." or "..").
bool isLanguageFolderName(const QString& name);

// The language folder named on line 0 of "lang.par"; "eng" when the file or the line is
// missing, or when the line is not a plain folder name.
QString currentLanguageFolder();

// Loads the current language (from "lang.par") into InterfaceTexts::current().
bool loadCurrentInterfaceTexts();

// The shipped English lines of a language file ("main.lands", "update.lands", "lang.lands").
QStringList shippedEnglishTexts(const QString& fileName = InterfaceTexts::mainFile());

// Short form for the current texts: itext(13) is the artist column's title.
inline QString itext(int n) {
    return InterfaceTexts::current().text(n);
}

} // namespace korvex
