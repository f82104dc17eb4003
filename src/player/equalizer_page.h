// The equalizer and effects pages of the settings side panel (NotebookEQ: "eq" the ten band
// sliders Bar1 … Bar10 with the on/off box and the balance, "ef" the effects and the DSP
// plug-in tab, "my" the presets). The controls mirror EqualizerModel and call it.
#pragma once
#include <QObject>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace korvex {

class EqualizerModel;


class EqualizerPage : public QObject {
    Q_OBJECT
public:
    // `eqNotebook` is NotebookEQ with the pages "eq", "ef" and "my" (found by name).
    EqualizerPage(QWidget* eqNotebook, EqualizerModel& model, QObject* parent = nullptr);

    std::array<QSlider*, 10> bars{};        // Bar1 … Bar10 (the window's `tr`)
    // Each member's comment gives its object name (texts, style sheets, tests).
    QCheckBox* equalizerOnBox = nullptr;      // `CheckBox5`
    QSlider* balanceSlider = nullptr;         // `TrackBar2`
    QCheckBox* flangerBox = nullptr;          // `CheckBox2`
    QCheckBox* echoBox = nullptr;             // `CheckBox3`
    QCheckBox* reverbBox = nullptr;           // `CheckBox4`
    QSlider* flangerLevel = nullptr;          // `TrackBar134`
    QSlider* echoLevel = nullptr;             // `TrackBar132`
    QSlider* reverbLevel = nullptr;           // `TrackBar131`
    QLineEdit* presetNameEdit = nullptr;      // `Edit3`
    QPushButton* savePresetButton = nullptr;  // `Button14`
    QPushButton* resetButton = nullptr;       // `Button13`
    QListWidget* presetList = nullptr;        // `listmyEQ`
    QListWidget* dspPluginList = nullptr;     // `ListBox3`
    QToolButton* startPluginButton = nullptr; // `SpeedButton25`
    QToolButton* stopPluginButton = nullptr;  // `SpeedButton26`
    QToolButton* bandsTab = nullptr;          // `SpeedButton14`, page "eq"
    QToolButton* effectsTab = nullptr;        // `SpeedButton15`, page "ef"
    QToolButton* presetsTab = nullptr;        // `SpeedButton16`, page "my"
    QToolButton* effectsPlayTab = nullptr;    // `SpeedButton3`, effects page "effectplay"
    QToolButton* pluginTab = nullptr;         // `SpeedButton4`, effects page "plugin"
    QToolButton* loudnessTab = nullptr;       // `SpeedButtonLoudness`, effects page "loudness"
    QWidget* loudnessPage = nullptr;          // the effects page "loudness", empty until filled
    QWidget* equalizerOffPanel = nullptr;     // `Panel140`, shown while the equalizer is off

    // Selects a page of NotebookEQ as its tab button does.
    void showTab(const QString& page);
    void showEffectsTab(const QString& page);
    // The status refresh duty: the off panel and the preset tab follow the on box. It runs when the
    // box changes (a click or syncFromModel), its only input, so it needs no timer.
    void refreshStatus();

    // Where the balance slider's position (−10 … 10) goes and comes from; empty: the model.
    std::function<void(int position)> setBalance;
    std::function<int()> balancePosition;
    // Re-reads the model into the controls.
    void syncFromModel();

private:
    QWidget* buildBands(QWidget* page);
    QWidget* buildEffects(QWidget* page);
    QWidget* buildPresets(QWidget* page);

    EqualizerModel& model_;
    QWidget* notebook_ = nullptr;
    QStackedWidget* efNotebook_ = nullptr;
    std::array<QLabel*, 10> gainLabels_{};
};

} // namespace korvex
