/*
 * Holds the shared ways radio pages report to the user. Warnings are logged under
 * korvex.pages.radio and then shown through the warn hook when set, otherwise in a plain warning
 * box; questions go to the confirm hook or to a yes/no box.
 */
#include "pages/radio/radio_context.h"

#include "radio/station_lists.h"
#include "ui/notebook_pages.h"
#include "ui/plain_text.h"

#include <QMessageBox>

namespace korvex {

Q_LOGGING_CATEGORY(lcRadioPages, "korvex.pages.radio")

bool RadioContext::report(const RadioResult& result) const {
    if (!result.ok)
        warn(result.message);
    return result.ok;
}

void RadioContext::warn(const QString& text) const {
    // An empty text is neither logged nor shown, so a failed result with no message passes
    // silently.
    if (text.isEmpty())
        return;
    qCWarning(lcRadioPages).noquote() << text;
    if (hooks.warn) {
        hooks.warn(text);
        return;
    }
    plainMessage(window, QMessageBox::Warning, QString(), text);
}

bool RadioContext::confirm(const QString& question) const {
    return hooks.confirm ? hooks.confirm(question)
                         : plainMessage(window, QMessageBox::Question, QString(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void RadioContext::showRadioSidePage(const QString& page) const {
    // The side notebook must show "radioop" first, since NotebookRADIO sits on that page.
    selectNotebookPage(frame.side, QStringLiteral("radioop"));
    selectNotebookPage(frame.radioSide, page);
}

} // namespace korvex
