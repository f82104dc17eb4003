#include "core/lang/text_table.h"

namespace korvex {

QString assignedText(const InterfaceTexts& texts, const TextAssignment& row) {
    if (row.secondText < 0)
        return texts.text(row.text);
    return texts.text(row.text) + u' ' + texts.text(row.secondText);
}

QStringList jumpListTaskTitles(const InterfaceTexts& texts) {
    QStringList titles(7);
    titles[0] = QStringLiteral("Velmoran Media Player");
    const auto captionNumber = [](const char* control) {
        for (const TextAssignment& row : interfaceTextTable())
            if (row.target == TextTarget::Caption && qstrcmp(row.control, control) == 0)
                return row.text;
        return -1;
    };
    for (const TextAssignment& row : interfaceTextTable())
        if (row.target == TextTarget::JumpListTask && row.index >= 0 && row.index < titles.size())
            titles[row.index] = assignedText(texts, row);
    titles[4] = texts.text(captionNumber("d5"));
    titles[5] = texts.text(captionNumber("s8"));
    titles[6] = texts.text(captionNumber("f11"));
    return titles;
}

} // namespace korvex
