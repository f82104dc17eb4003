// VolumePopup: the volume pop-up of the player bar. volumeSlider (0 … 10) is the audio volume
// in tens of per cent; systemVolumeSlider (0 … 255) is the system volume while a video plays.
#pragma once
#include <QFrame>

class QLabel;
class QSlider;

namespace korvex {

class VolumePopup : public QFrame {
    Q_OBJECT
public:
    explicit VolumePopup(QWidget* parent = nullptr);

    QSlider* volumeSlider = nullptr;       // `TrackBar1`
    QSlider* systemVolumeSlider = nullptr; // `TrackBar3`

    // Opens at the mouse: top = cursor y − 25, left = cursor x − 145 (kept on the screen).
    void popupAt(const QPoint& cursor);
    // Audio items show the volume slider, videos the system-volume slider.
    void showAudioSlider(bool audio);

Q_SIGNALS:
    void volumeChanged(int step);

private:
    QLabel* value_ = nullptr;
};

} // namespace korvex
