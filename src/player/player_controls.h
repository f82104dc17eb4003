// The controls the play control drives, found in the main window by their names or built
// into its regions by the install step. Every pointer may be null in a window that lacks the
// control; the play control then skips that display.
#pragma once

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QToolButton;
class QWidget;

namespace korvex {

class PictureBar;

struct PlayerControls {
    // Player bar.
    QToolButton* SpeedButton7 = nullptr;   // previous
    QToolButton* SpeedButton8 = nullptr;   // play, visible while not playing
    QToolButton* SpeedButton9 = nullptr;   // pause, visible while playing
    QToolButton* SpeedButton10 = nullptr;  // next
    QToolButton* SpeedButton11 = nullptr;  // stop
    QToolButton* SpeedButtonfade = nullptr; // crossfade on/off
    QToolButton* SpeedButton13 = nullptr;  // shuffle
    QToolButton* SpeedButton23 = nullptr;  // repeat
    QToolButton* SpeedButton36 = nullptr;  // volume pop-up
    QLabel* Label71 = nullptr;             // status line
    QLabel* Label10 = nullptr;             // position text
    QLabel* Label11 = nullptr;             // length text
    QLabel* ImageEnView3 = nullptr;        // cover
    PictureBar* progressbar1 = nullptr;
    QWidget* Panel4 = nullptr;             // the player bar (its colour is the spectrum's background)
    QWidget* Panel39 = nullptr;            // spectrum strip

    // Compact copies (now-playing page).
    QToolButton* SpeedButtonplay = nullptr;
    QToolButton* SpeedButtonpause = nullptr;
    QToolButton* SpeedButton90 = nullptr;  // previous
    QToolButton* SpeedButton59 = nullptr;  // next
    QToolButton* SpeedButton1011 = nullptr; // shuffle mirror
    QToolButton* SpeedButton92 = nullptr;  // repeat mirror
    PictureBar* PictureBar2 = nullptr;
    QLabel* Label54 = nullptr;             // title
    QLabel* Label55 = nullptr;             // artist
    QLabel* Label82 = nullptr;             // title - artist
    QLabel* Label817 = nullptr;            // position copy
    QLabel* Label84 = nullptr;             // length copy
    QLabel* ImageEnView6 = nullptr;        // large cover

    // Playback settings page (crossfade).
    QCheckBox* CheckBox1 = nullptr;        // crossfade ticked (setting 17)
    QRadioButton* RadioButton1 = nullptr;  // kind "0": fade out, then start
    QRadioButton* RadioButton2 = nullptr;  // kind "1": overlap
    QSlider* TrackBar13 = nullptr;         // lead, 0 … 50 s (setting 15)
    QSlider* TrackBar14 = nullptr;         // length, 0 … 3000 ms (setting 14)
    QLabel* Label27 = nullptr;             // lead text
    QLabel* Label28 = nullptr;             // length text
    QWidget* Panel37 = nullptr;            // hidden while the crossfade button is down

    // Equalizer page.
    QSlider* TrackBar2 = nullptr;          // balance −10 … 10
};

} // namespace korvex
