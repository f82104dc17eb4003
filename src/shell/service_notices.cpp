/*
 * Answers the main-menu chart entry with a notice page. At construction it adds a centred, muted
 * label to the chart notebook's "artist" page and connects the side-panel entry to `showTopChart`.
 * That method closes the side panel, clears the way back, selects the pages from the innermost
 * notebook outward, and takes the header title from the entry's caption. The side panel must
 * already list its entries when this object is built.
 */
#include "shell/service_notices.h"

#include "core/lang/interface_texts.h"
#include "shell/navigation.h"
#include "shell/widget_kit.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

constexpr int kTopChartNotSetUp = 424;

// A page's notice: a short wrapped sentence in the middle of the page.
QLabel* notice(QWidget* page, const QString& name, int text) {
    // A missing page gives no label, and `topNotice_` stays null.
    if (!page)
        return nullptr;
    // A page that already has a vertical layout gets the notice appended to it; otherwise a new
    // layout with 24-pixel margins is made.
    auto* col = qobject_cast<QVBoxLayout*>(page->layout());
    if (!col) {
        col = new QVBoxLayout(page);
        col->setContentsMargins(24, 24, 24, 24);
    }
    QLabel* label = kit::label(page, name, itext(text));
    label->setProperty("muted", true);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Stretch 1 above and 2 below place the text at a third of the spare height.
    col->addStretch(1);
    col->addWidget(label);
    col->addStretch(2);
    return label;
}

QString caption(const Navigation& nav, const QString& entry) {
    // An entry the side panel lacks gives an empty caption.
    const QAbstractButton* b = nav.side().entries.value(entry);
    return b ? b->text() : QString();
}

} // namespace

ServiceNotices::ServiceNotices(Navigation& nav, QObject* parent) : QObject(parent), nav_(nav) {
    const ContentRegion& content = nav_.content();
    QStackedWidget* top = findNotebook(content.library, names::NotebookTOP);
    topNotice_ = notice(notebookPage(top, QStringLiteral("artist")), QStringLiteral("TopChartNotice"),
                        kTopChartNotSetUp);
    const auto answer = [this](const char* entry, void (ServiceNotices::*show)()) {
        // If the entry is absent, nothing is connected and the click stays unanswered.
        if (QAbstractButton* b = nav_.side().entries.value(QString::fromLatin1(entry)))
            connect(b, &QAbstractButton::clicked, this, show);
    };
    answer("SpeedButton88", &ServiceNotices::showTopChart);
}

void ServiceNotices::showTopChart() {
    const ContentRegion& content = nav_.content();
    nav_.closeSidePanel();
    nav_.resetBack();
    // The inner chart page is chosen first, then the library page "top", then "lib", so the chain
    // is set before the outer page shows.
    selectNotebookPage(content.library, names::NotebookTOP, QStringLiteral("artist"));
    selectNotebookPage(content.library, names::libraryPage::top);
    selectNotebookPage(content.main, names::mainPage::lib);
    nav_.setHeaderTitle(caption(nav_, QStringLiteral("SpeedButton88")));
}

} // namespace korvex
