// Gives the controls of a window the texts the interface-text table assigns them, by control
// name, to whatever controls exist under the window. Pages built later get their texts by
// calling applyInterfaceTexts again. UI thread only.
#pragma once
#include "core/lang/text_table.h"

class QObject;
class QWidget;

namespace korvex {

// Gives every control under `root` (and in root's own window) its text. Controls that do not
// exist are skipped; a drop-down list keeps its chosen entry. Returns the number of
// assignments made.
int applyInterfaceTexts(QWidget* root, const InterfaceTexts& texts = InterfaceTexts::current());

// Start-up: load the language named in "lang.par" and apply its texts. Returns whether the
// language's own file was read (English stands in otherwise).
bool loadAndApplyInterfaceTexts(QWidget* root);

// The column-header option changed: read the current language's texts again and apply them,
// so that column titles are set again.
void reloadInterfaceTexts(QWidget* root);

// The text of a control as the table sets it (caption); empty for an unknown kind.
QString controlCaption(const QObject* control);

} // namespace korvex
