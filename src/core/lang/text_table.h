// The load-time table of interface texts: which text number each control of the main window
// shows, by control name. The table is data only; ui/apply_texts.h gives the controls their
// texts.
#pragma once
#include "core/lang/interface_texts.h"

#include <QStringList>

#include <span>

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

// The text a row assigns: its text, or its two texts joined by a space.
QString assignedText(const InterfaceTexts& texts, const TextAssignment& row);

// The caption the table gives the control of that name (the first caption row for it); empty
// when the table gives it none.
QString tableCaption(const char* control, const InterfaceTexts& texts = InterfaceTexts::current());

// The titles of the seven jump-list tasks: task 0 is the product's fixed name, tasks 1 and 2
// come from the table, tasks 4, 5 and 6 carry the captions of the playlists, radio and VK
// page buttons; task 3 has none.
QStringList jumpListTaskTitles(const InterfaceTexts& texts = InterfaceTexts::current());

} // namespace korvex
