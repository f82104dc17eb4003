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
    // Player bar. Each member's comment gives its object name (texts, style sheets, tests).
    QToolButton* previousButton = nullptr;  // `SpeedButton7`
    QToolButton* playButton = nullptr;      // `SpeedButton8`, visible while not playing
    QToolButton* pauseButton = nullptr;     // `SpeedButton9`, visible while playing
    QToolButton* nextButton = nullptr;      // `SpeedButton10`
    QToolButton* stopButton = nullptr;      // `SpeedButton11`
    QToolButton* crossfadeButton = nullptr; // `SpeedButtonfade`, crossfade on/off
    QToolButton* shuffleButton = nullptr;   // `SpeedButton13`
    QToolButton* repeatButton = nullptr;    // `SpeedButton23`
    QToolButton* volumeButton = nullptr;    // `SpeedButton36`, opens the volume pop-up
    QLabel* statusLabel = nullptr;          // `Label71`, the status line
    QLabel* positionLabel = nullptr;        // `Label10`
    QLabel* lengthLabel = nullptr;          // `Label11`
    QLabel* cover = nullptr;                // `ImageEnView3`
    PictureBar* seekBar = nullptr;          // `progressbar1`
    QWidget* playerBar = nullptr;           // `Panel4` (its colour is the spectrum's background)
    QWidget* spectrumStrip = nullptr;       // `Panel39`

    // Compact copies (now-playing page).
    QToolButton* compactPlayButton = nullptr;     // `SpeedButtonplay`
    QToolButton* compactPauseButton = nullptr;    // `SpeedButtonpause`
    QToolButton* compactPreviousButton = nullptr; // `SpeedButton90`
    QToolButton* compactNextButton = nullptr;     // `SpeedButton59`
    QToolButton* compactShuffleButton = nullptr;  // `SpeedButton1011`, mirrors shuffle
    QToolButton* compactRepeatButton = nullptr;   // `SpeedButton92`, mirrors repeat
    PictureBar* compactSeekBar = nullptr;         // `PictureBar2`
    QLabel* titleLabel = nullptr;                 // `Label54`
    QLabel* artistLabel = nullptr;                // `Label55`
    QLabel* titleArtistLabel = nullptr;           // `Label82`, "title - artist"
    QLabel* compactPositionLabel = nullptr;       // `Label817`
    QLabel* compactLengthLabel = nullptr;         // `Label84`
    QLabel* largeCover = nullptr;                 // `ImageEnView6`

    // Playback settings page (crossfade).
    QCheckBox* crossfadeBox = nullptr;         // `CheckBox1`, crossfade ticked (setting 17)
    QRadioButton* fadeOutFirstRadio = nullptr; // `RadioButton1`, kind "0": fade out, then start
    QRadioButton* overlapRadio = nullptr;      // `RadioButton2`, kind "1": overlap
    QSlider* crossfadeLeadSlider = nullptr;    // `TrackBar13`, 0 … 50 s (setting 15)
    QSlider* crossfadeLengthSlider = nullptr;  // `TrackBar14`, 0 … 3000 ms (setting 14)
    QLabel* crossfadeLeadLabel = nullptr;      // `Label27`
    QLabel* crossfadeLengthLabel = nullptr;    // `Label28`
    QWidget* crossfadeOffPanel = nullptr;      // `Panel37`, hidden while crossfade is on

    // Equalizer page.
    QSlider* balanceSlider = nullptr; // `TrackBar2`, −10 … 10
};

} // namespace korvex
