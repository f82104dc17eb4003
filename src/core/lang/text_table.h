// The load-time table of interface texts: which text number each control of the main window
// shows, applied by control name to whatever controls exist under a window. Pages built
// later get their texts by calling applyInterfaceTexts again. UI thread only.
#pragma once
#include "core/lang/interface_texts.h"

#include <QStringList>

#include <span>

class QObject;
class QWidget;

namespace korvex {

enum class TextTarget {
    Caption,      // text of a button, label, check box, menu item (QAction), group box or menu
    Hint,         // tool tip
    Column,       // title of column `index` of a list view (through its model's header data)
    Item,         // an entry of a drop-down list, emptied first and filled in table order
    JumpListTask, // title of task `index` of the taskbar jump list
};

struct TextAssignment {
    int text;            // interface text number
    int secondText;      // >= 0: the control shows text, a space and this text
    const char* control; // objectName; matched without regard to case, as the names were given
    TextTarget target;
    int index; // column or jump-list task
};

struct CaptionCopy {
    const char* from;
    const char* to;
};

std::span<const TextAssignment> interfaceTextTable();
// Captions taken over from another control after the table has been applied, in this order.
std::span<const CaptionCopy> interfaceCaptionCopies();

// Gives every control under `root` (and in root's own window) its text. Controls that do not
// exist are skipped; a drop-down list keeps its chosen entry. Returns the number of
// assignments made.
int applyInterfaceTexts(QWidget* root, const InterfaceTexts& texts = InterfaceTexts::current());

// The titles of the seven jump-list tasks: task 0 is the product's fixed name, tasks 1 and 2
// come from the table, tasks 4, 5 and 6 carry the captions of the playlists, radio and VK
// page buttons; task 3 has none.
QStringList jumpListTaskTitles(const InterfaceTexts& texts = InterfaceTexts::current());

// Start-up: load the language named in "lang.par" and apply its texts. Returns whether the
// language's own file was read (English stands in otherwise).
bool loadAndApplyInterfaceTexts(QWidget* root);

// The column-header option changed: read the current language's texts again and apply them,
// so that column titles are set again.
void reloadInterfaceTexts(QWidget* root);

// The text of a control as the table sets it (caption); empty for an unknown kind.
QString controlCaption(const QObject* control);

} // namespace korvex
