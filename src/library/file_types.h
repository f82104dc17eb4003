// The three file-type tests (audio, video, any media) over the player's pattern lists, and
// the "fileformat.ini" file that hands the same lists to the new-music check process.
#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

struct FileTypePatterns {
    QString allMedia; // AllMediaPatterns
    QString audio;    // AudioPatterns
    QString video;    // VideoPatterns

    // The built-in lists extended by the decoder plug-ins' patterns. Each element of
    // `pluginExtensionLists` is one format's extension list as its plug-in reports it
    // ("*.flac;*.fla"); each is appended after a ";".
    static FileTypePatterns build(const QStringList& pluginExtensionLists);
    // The same from an already joined PluginPatterns text (";*.flac;*.fla;*.ape").
    static FileTypePatterns fromPluginPatterns(const QString& pluginPatterns);

    // "fileformat.ini": line 1 all media, line 2 audio, line 3 video. Loading leaves the
    // patterns unchanged and returns false when the file is missing or has no lines.
    bool load(const QString& path);
    bool save(const QString& path) const;
};

// The joined PluginPatterns text: ";" + list for every reported extension list.
QString joinPluginPatterns(const QStringList& pluginExtensionLists);

// The extension as the tests take it: from the last "." of the file name, dot included;
// empty when the name has no dot.
QString fileExtension(const QString& nameOrPath);

// True when the trimmed argument is not empty and its lower-cased extension occurs anywhere
// in `patterns` (so ".mp" passes through "*.mp3").
bool hasPatternExtension(const QString& nameOrPath, const QString& patterns);

class FileTypeTests {
public:
    FileTypeTests() = default;
    explicit FileTypeTests(FileTypePatterns patterns) : p_(std::move(patterns)) {}

    bool isAudioFile(const QString& name) const { return hasPatternExtension(name, p_.audio); }
    bool isVideoFile(const QString& name) const { return hasPatternExtension(name, p_.video); }
    bool isMediaFile(const QString& name) const { return hasPatternExtension(name, p_.allMedia); }

    const FileTypePatterns& patterns() const { return p_; }
    void setPatterns(FileTypePatterns p) { p_ = std::move(p); }

private:
    FileTypePatterns p_;
};

} // namespace korvex
