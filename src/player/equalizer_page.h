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
    QCheckBox* CheckBox5 = nullptr;          // equalizer on
    QSlider* TrackBar2 = nullptr;            // balance
    QCheckBox* CheckBox2 = nullptr;          // flanger
    QCheckBox* CheckBox3 = nullptr;          // echo
    QCheckBox* CheckBox4 = nullptr;          // reverb
    QSlider* TrackBar134 = nullptr;          // flanger level
    QSlider* TrackBar132 = nullptr;          // echo level
    QSlider* TrackBar131 = nullptr;          // reverb level
    QLineEdit* Edit3 = nullptr;              // preset name
    QPushButton* Button14 = nullptr;         // save preset
    QPushButton* Button13 = nullptr;         // reset
    QListWidget* listmyEQ = nullptr;
    QListWidget* ListBox3 = nullptr;         // DSP plug-ins
    QToolButton* SpeedButton25 = nullptr;    // start the plug-in
    QToolButton* SpeedButton26 = nullptr;    // stop it
    QToolButton* SpeedButton14 = nullptr;    // tabs: "eq", "ef", "my"
    QToolButton* SpeedButton15 = nullptr;
    QToolButton* SpeedButton16 = nullptr;
    QToolButton* SpeedButton3 = nullptr;     // effects tabs: "effectplay", "plugin"
    QToolButton* SpeedButton4 = nullptr;
    QWidget* Panel140 = nullptr;             // shown while the equalizer is off

    // Selects a page of NotebookEQ as its tab button does.
    void showTab(const QString& page);
    void showEffectsTab(const QString& page);
    // The status refresh duty: Panel140 and the preset tab follow CheckBox5. It runs when the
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
