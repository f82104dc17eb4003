/*
 * Builds the window's content region. A zero-margin column holds a hidden notice panel above the
 * main notebook. The main notebook's "lib" page hosts the library notebook, and some library pages
 * host notebooks of their own. Pages are created empty here and filled by other subsystems.
 * Starting pages are selected at the end.
 */
#include "shell/frame_regions.h"
#include "shell/widget_kit.h"
#include "ui/looks/palette_follow.h"
#include "ui/ui_names.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

// `host` must have no layout yet: the new `QVBoxLayout` installs itself on `host`, and the
// notebook fills it edge to edge.
Notebook* nestedNotebook(QWidget* host, const QString& name, const QStringList& pages) {
    auto* l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    auto* nb = new Notebook(name, host);
    for (const QString& p : pages)
        nb->addPage(p);
    l->addWidget(nb);
    return nb;
}

// Keeps the order given, which becomes the order of the notebook's pages.
QStringList pageList(std::initializer_list<names::Name> list) {
    QStringList out;
    for (names::Name n : list)
        out.append(n);
    return out;
}

// The empty-library prompt: a picture and the action's name; the notice panel above says why.
QWidget* emptyLibraryPage(ContentRegion& c) {
    // As a side effect this fills `c.emptyPicture` and `c.emptyPrompt` in the region being built.
    // Stretches 2 above and 3 below leave 2/5 of the spare height above the pair, so it sits a
    // little above the centre.
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->addStretch(2);
    c.emptyPicture = kit::label(page, names::emptyLibraryImage);
    QLabel* picture = c.emptyPicture;
    // The callback rebuilds the pixmap from the palette it is given, so the picture takes the
    // look's Highlight colour rather than a fixed one.
    followPalette(picture, [picture](const QPalette& p) {
        picture->setPixmap(
            kit::glyphIcon(QChar(0x266B), p.color(QPalette::Highlight), 64).pixmap(96, 96));
    });
    c.emptyPicture->setAlignment(Qt::AlignCenter);
    c.emptyPrompt = kit::label(page, names::emptyLibraryLabel);
    c.emptyPrompt->setAlignment(Qt::AlignCenter);
    col->addWidget(c.emptyPicture);
    col->addSpacing(12);
    col->addWidget(c.emptyPrompt);
    col->addStretch(3);
    return page;
}

} // namespace

ContentRegion buildContent(QWidget* parent) {
    ContentRegion c;
    c.area = new QWidget(parent);
    // `switchPage` at the end searches from this widget, so every nested notebook must be its
    // descendant.
    c.area->setObjectName(QStringLiteral("ContentArea"));
    auto* col = new QVBoxLayout(c.area);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The notice panel (new music found, no library folders) above the pages.
    c.notice = kit::panel(c.area, names::noticePanel);
    auto* notice = new QHBoxLayout(c.notice);
    notice->setContentsMargins(16, 8, 12, 8);
    c.noticeText = kit::label(c.notice, names::noticeLabel);
    c.noticeText->setWordWrap(true);
    c.noticeButton = new QPushButton(c.notice);
    c.noticeButton->setObjectName(names::noticeButton);
    c.noticeButton->setCursor(Qt::PointingHandCursor);
    notice->addWidget(c.noticeText, 1);
    notice->addWidget(c.noticeButton);
    // Hidden at the start; the main notebook then takes the whole column.
    c.notice->hide();

    c.main = new Notebook(names::NotebookMAIN, c.area);
    // "lib" is added first, so it is page 0 of the main notebook.
    QWidget* lib = c.main->addPage(names::mainPage::lib);
    {
        using namespace names::mainPage;
        for (const QString& p : pageList({par, video, show, hub, vis, first, sel}))
            c.main->addPage(p);
    }

    // The lambda is called at once only to scope the `using` to building the list.
    c.library = nestedNotebook(lib, names::NotebookLIB, [] {
        using namespace names::libraryPage;
        return pageList({sort, all, playlist, video, radio, vk, top, load});
    }());
    // "nofile" gets the prompt widget instead of an empty page, and is added after the library's
    // other pages.
    c.library->addPage(names::libraryPage::nofile, emptyLibraryPage(c));
    // These hosts are pages made without a widget, so they have no layout yet, as `nestedNotebook`
    // requires.
    nestedNotebook(c.library->page(names::libraryPage::playlist), names::NotebookPLAYLIST,
                   {QStringLiteral("list"), QStringLiteral("mplay")});
    nestedNotebook(c.library->page(names::libraryPage::radio), names::NotebookRADIOCatalog,
                   {QStringLiteral("radio")});
    nestedNotebook(c.library->page(names::libraryPage::vk), names::NotebookShowVk,
                   {QStringLiteral("music"), QStringLiteral("video")});
    nestedNotebook(c.library->page(names::libraryPage::top), names::NotebookTOP,
                   {QStringLiteral("artist"), QStringLiteral("music"), QStringLiteral("song"),
                    QStringLiteral("pl")});

    // The pages as they stand before the start selects the real ones.
    c.main->setActivePage(names::mainPage::lib);
    c.library->setActivePage(names::libraryPage::all);
    // The playlist notebook has no variable here, so it is reached by name through `switchPage`
    // from `c.area`.
    switchPage(c.area, names::NotebookPLAYLIST, QStringLiteral("mplay"));

    col->addWidget(c.notice);
    // Stretch 1 gives the main notebook all height the notice panel does not use.
    col->addWidget(c.main, 1);
    return c;
}

} // namespace korvex
