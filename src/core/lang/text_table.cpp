/*
 * Turns rows of the interface text table into strings: a row's text, or two texts joined by a
 * space, the first Caption row for a control name, and the seven jump-list task titles.
 */
#include "core/lang/text_table.h"

namespace korvex {

QString assignedText(const InterfaceTexts& texts, const TextAssignment& row) {
    if (row.secondText < 0)
        return texts.text(row.text);
    return texts.text(row.text) + u' ' + texts.text(row.secondText);
}

QString tableCaption(const char* control, const InterfaceTexts& texts) {
    for (const TextAssignment& row : interfaceTextTable())
        if (row.target == TextTarget::Caption && qstrcmp(row.control, control) == 0)
            return assignedText(texts, row);
    return {};
}

QStringList jumpListTaskTitles(const InterfaceTexts& texts) {
    // All seven titles start empty; task 3 keeps whatever a table row gives it. Tasks 4 to 6 are
    // set after the loop, so they replace any row aimed at those indices.
    QStringList titles(7);
    titles[0] = QStringLiteral("Velmoran Media Player");
    for (const TextAssignment& row : interfaceTextTable())
        if (row.target == TextTarget::JumpListTask && row.index >= 0 && row.index < titles.size())
            titles[row.index] = assignedText(texts, row);
    titles[4] = tableCaption("d5", texts);
    titles[5] = tableCaption("s8", texts);
    titles[6] = tableCaption("f11", texts);
    return titles;
}

} // namespace korvex
