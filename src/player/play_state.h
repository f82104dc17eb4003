// The play state of the main window: what was handed to OpenStream last, which road it took
// and which command is in effect. Only the play control writes it; other pages read it
// through PlayControl::state(). The texts are the ones other parts compare against.
#pragma once
#include <QString>

namespace korvex {

struct PlayStateTexts {
    QString CurrentItem;                          // the item last handed to OpenStream
    QString PlayerKind = QStringLiteral("m");     // "m" audio, "v" video
    QString SourceKind = QStringLiteral("m");     // "r" radio station, "m" anything else
    QString ItemOrigin = QStringLiteral("n");     // "r" opened by address, "n" local
    QString PlayState = QStringLiteral("stop");   // "play", "pause", "stop"
    bool VkItemFlag = false;                      // an on-demand stream of the VK context
    bool DragFlag = false;                        // a seek bar is being dragged
    QString HubReloadFlag;                        // "1": reload the hub at the next item

    // Set by the page that starts an item: "0" radio station, anything else on-demand.
    QString Label68 = QStringLiteral("1");
    QString Label132;                             // "1": the VK track context applies

    // Hidden copies of the tag title and artist, VK track id and owner id.
    QString Label74, Label75, Label76, Label77;
};

} // namespace korvex
