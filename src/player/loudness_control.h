// Even loudness in the window: the settings (kept in "zunosys/loudness.ini"), their controls on
// the effects page (NotebookEF page "loudness"), the gain every opened file gets from its tags or
// the library's analysis, the radio leveller, and the analysis worker that runs after a scan.
// Lives on the UI thread.
#pragma once
#include "engine/audio/shaping/loudness_gain.h"
#include "library/loudness_scan.h"
#include "library/replay_gain_writer.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QWidget;

namespace korvex {

class ShapedStreamPlayer;

struct LoudnessSettings {
    audio::NormalizeSettings normalize;
    bool radioLeveller = false;  // off by default: a station's own levelling is the broadcaster's
    bool analyse = true;         // measure untagged library files in the background

    static QString fileName() { return QStringLiteral("zunosys/loudness.ini"); }
    // Missing or unreadable values keep their defaults; out-of-range ones are clamped.
    static LoudnessSettings load(const QString& path);
    bool save(const QString& path) const;
};

class LoudnessControl : public QObject {
    Q_OBJECT
public:
    // `programFolder`: where the settings and the measurements live.
    LoudnessControl(ShapedStreamPlayer& player, const QString& programFolder, QObject* parent = nullptr);
    ~LoudnessControl() override;

    // The controls, built into an effects page (a plain widget with nothing in it yet).
    void buildPanel(QWidget* page);
    // Decides the automatic mode: whether the item about to open is played as part of its album
    // in order. Empty: never.
    std::function<bool(const QString& path)> albumInOrder;

    // After a scan or at start: measures what the library holds that has no gain yet (when the
    // setting allows).
    void analyse(const QStringList& files);
    void analyseLibraryList(const QString& mediaListPath);
    LoudnessScan& scan() { return scan_; }
    // "Write ReplayGain tags" for files, on a worker thread (one batch at a time: a second
    // request while one runs is refused with false); tagsWritten() says how it went.
    bool writeTags(const QStringList& files);
    // The result as the status line shows it.
    static QString writeResultText(const ReplayGainWriteResult& result);
    const LoudnessSettings& settings() const { return settings_; }
    void setSettings(const LoudnessSettings& settings);

    QComboBox* modeBox = nullptr;             // `ComboBoxLoudness`
    QDoubleSpinBox* targetBox = nullptr;      // `SpinLoudnessTarget`
    QDoubleSpinBox* preampBox = nullptr;      // `SpinLoudnessPreamp`
    QCheckBox* clippingBox = nullptr;         // `CheckBoxLoudnessClip`
    QCheckBox* levellerBox = nullptr;         // `CheckBoxRadioLeveller`
    QCheckBox* analyseBox = nullptr;          // `CheckBoxLoudnessAnalyse`
    QLabel* analysisLabel = nullptr;          // `LabelLoudnessAnalysis`

    // The analysis state as one line of text ("" while nothing has run).
    static QString progressText(const LoudnessProgress& p);

Q_SIGNALS:
    void settingsChanged();
    void tagsWritten(const korvex::ReplayGainWriteResult& result);

private:
    void apply();
    void syncControls();
    void takeControls();

    QPointer<ShapedStreamPlayer> player_; // may go first when the window closes
    QString settingsPath_;
    LoudnessSettings settings_;
    LoudnessScan scan_;
    QStringList pending_;    // files handed in while analysis was switched off
    QString pendingList_;    // or the library list
    bool writing_ = false;
};

} // namespace korvex
