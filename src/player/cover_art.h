// The cover pictures of the player: the first picture embedded in a media file, and the
// cover views that show it (a drawn note when the file has none).
#pragma once
#include <QImage>
#include <QString>

class QLabel;

namespace korvex {

// The front cover (or else the first picture) embedded in the file; null when none.
QImage embeddedCover(const QString& path);

// Shows `cover` scaled into the view with rounded corners; a null image shows the default.
void showCover(QLabel* view, const QImage& cover);

// The 200 ms transition after previous or next: `before` slides out of the view to the right
// (`direction` 1) or to the left (-1), uncovering the picture the view shows now.
void slideCover(QLabel* view, const QPixmap& before, int direction);

} // namespace korvex
