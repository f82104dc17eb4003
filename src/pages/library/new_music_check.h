// The new-music check mode ("checkmusic"): a hidden window of its own process that compares
// the library folders with the stored library, stores the new files and hands "ok" to the
// running player.
#pragma once
#include "library/file_types.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace korvex {

class NewMusicCheckWindow : public QWidget {
    Q_OBJECT
public:
    explicit NewMusicCheckWindow(QWidget* parent = nullptr);

    // The comparison. Returns true when new audio files were stored and "ok" was handed on.
    bool run();

    // The executable started with "ok" (default: our own executable).
    void setProgram(const QString& program) { program_ = program; }

    bool isAudioFile(const QString& name) const { return tests_.isAudioFile(name); }
    bool isVideoFile(const QString& name) const { return tests_.isVideoFile(name); }
    bool isMediaFile(const QString& name) const { return tests_.isMediaFile(name); }

    const QStringList& musicall() const { return musicall_; }

private:
    bool storeAndHandOff();

    FileTypeTests tests_;
    QString program_;
    QStringList folders_;
    QStringList listALL_, Videolist_, musicall_;
};

// The launch code's entry for the first argument "checkmusic": runs the check and returns
// the process exit code (0). Needs a QApplication.
int runCheckMusicMode();

} // namespace korvex
