/*
 * Builds the side panel, a 232-pixel-wide hidden column. It holds a header with close and
 * now-playing buttons and the brand name, a side header button of zero height, and a notebook of
 * side pages. Menu entries are tool buttons recorded by object name in `s.entries`, which other
 * code uses to find and wire them. Some side pages host notebooks of their own: the settings
 * pages, the VK friends' pages and the radio list.
 */
#include "shell/frame_regions.h"
#include "shell/widget_kit.h"
#include "ui/ui_names.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

// A column of side-panel menu entries; each entry is also listed in `made` by its name.
QWidget* menuColumn(const QList<QPair<const char*, char16_t>>& entries,
                    QHash<QString, QToolButton*>& made) {
    // The trailing stretch keeps entries at the top. If a name repeats, the hash keeps only the
    // last button made under it.
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(0);
    for (const auto& [name, glyph] : entries) {
        QToolButton* b = kit::menuButton(w, QString::fromLatin1(name), QChar(glyph));
        col->addWidget(b);
        made.insert(b->objectName(), b);
    }
    col->addStretch(1);
    return w;
}

void menuPage(Notebook* nb, const QString& page, const QList<QPair<const char*, char16_t>>& entries,
              QHash<QString, QToolButton*>& made) {
    nb->addPage(page, menuColumn(entries, made));
}

// A side page that holds a notebook of its own.
Notebook* notebookPage(Notebook* nb, const QString& page, const QString& inner,
                       const QStringList& pages) {
    // Unlike the `inner` lambda below, this makes the host page itself and adds it to `nb`.
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto* innerNb = new Notebook(inner, w);
    for (const QString& p : pages)
        innerNb->addPage(p);
    col->addWidget(innerNb);
    nb->addPage(page, w);
    return innerNb;
}

} // namespace

SidePanelRegion buildSidePanel(QWidget* parent) {
    using namespace kit;
    SidePanelRegion s;
    // A fixed light colour for the header icons, not taken from the palette.
    const QColor ink(0xe8, 0xec, 0xf2);
    s.panel = panel(parent, names::sideSplit);
    s.panel->setFixedWidth(232);
    auto* col = new QVBoxLayout(s.panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    s.header = panel(s.panel, names::sidePanel);
    s.header->setFixedHeight(120);
    auto* head = new QVBoxLayout(s.header);
    head->setContentsMargins(10, 6, 6, 10);
    auto* topRow = new QHBoxLayout;
    s.closeButton = iconButton(s.header, names::closeSideButton, shapeIcon(Shape::Close, ink), 36);
    s.nowPlayingListButton =
        iconButton(s.header, names::nowPlayingListButton, glyphIcon(QChar(0x266B), ink), 36);
    topRow->addWidget(s.closeButton);
    topRow->addStretch(1);
    topRow->addWidget(s.nowPlayingListButton);
    head->addLayout(topRow);
    head->addStretch(1);
    s.brand = label(s.header, names::sidePanelTitle, QStringLiteral("Korvex"));
    head->addWidget(s.brand);

    s.headerButton = new QToolButton(s.panel);
    s.headerButton->setObjectName(names::sideHeaderButton);
    // Its caption begins with the language's back arrow, so it carries no icon of its own.
    s.headerButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    s.headerButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    s.headerButton->setAutoRaise(true);
    // Height 0 keeps the button in the layout while it takes no room, until other code gives it a
    // height.
    s.headerButton->setFixedHeight(0);

    s.menus = new Notebook(names::NotebookmainMEnu, s.panel);
    Notebook* nb = s.menus;

    // The main menu scrolls when the window is too low for all its entries.
    QWidget* mainColumn = menuColumn({{"d4q", u'\u266B'},
                                      {"c2", u'\u25B6'},
                                      {"d5", u'\u2630'},
                                      {"s8", u'\u25C9'},
                                      {"f11", u'\u2601'},
                                      {"SpeedButton88", u'\u2605'},
                                      {"SpeedButton97", u'\u2302'},
                                      {"SpeedButton69", u'\u266A'},
                                      {"SpeedButton70", u'\u25B7'},
                                      {"v2", u'\u223F'},
                                      {"d9", u'\u25A4'},
                                      {"d8", u'\u2699'},
                                      {"SpeedButton47", u'\u27F3'},
                                      {"SpeedButton87", u'?'}},
                                     s.entries);
    // `s.entries` is empty before the main column, so this is the number of main entries (14
    // here). Layout items 0–13 are the buttons and item 14 is the stretch, so inserting at 14 puts
    // the label between the last entry and the stretch.
    const int mainEntries = static_cast<int>(s.entries.size());
    s.updateEntry = s.entries.value(names::updateEntry);
    // The update entry starts hidden; the lookup depends on `names::updateEntry` matching one of
    // the names above.
    s.updateEntry->hide();
    QLabel* newVersion = label(mainColumn, QStringLiteral("Label147"));
    newVersion->hide(); // the update check shows it when a new version is known
    newVersion->setContentsMargins(14, 8, 8, 8);
    newVersion->setWordWrap(true);
    newVersion->setTextFormat(Qt::RichText);
    // Rich text with mouse-accessible links lets the version notice carry a clickable link.
    newVersion->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    s.newVersionLink = newVersion;
    // The cast holds because `menuColumn` always gives its widget a `QVBoxLayout`.
    static_cast<QVBoxLayout*>(mainColumn->layout())->insertWidget(mainEntries, newVersion);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ScrollBox7"));
    // A resizable widget with no horizontal scroll bar makes the column follow the panel's width
    // and scroll only vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(mainColumn);
    nb->addPage(names::sidePage::main, scroll);

    menuPage(nb, names::sidePage::music,
             {{"d1", u'\u263A'},
              {"d2", u'\u25CE'},
              {"v1", u'\u2261'},
              {"d4", u'\u266B'},
              {"SpeedButton72", u'\u25B6'}},
             s.entries);
    // The VK and radio menu pages start with no entries.
    menuPage(nb, names::sidePage::VK, {}, s.entries);
    menuPage(nb, names::sidePage::radio, {}, s.entries);
    menuPage(nb, names::sidePage::par,
             {{"SpeedButton1", u'\u25A4'},
              {"SpeedButton2", u'\u25B6'},
              {"SpeedButton12", u'\u2261'},
              {"SpeedButton19", u'\u270E'},
              {"SpeedButton28", u'\u25C9'},
              {"SpeedButtonScrobble", u'\u266A'},
              {"SpeedButton32", u'\u25D0'},
              {"SpeedButton37", u'\u25A3'},
              {"SpeedButton40", u'\u25A5'},
              {"SpeedButton46", u'\u2139'}},
             s.entries);
    // Plain empty pages, filled by other code.
    nb->addPage(names::sidePage::folder);
    nb->addPage(names::sidePage::play);
    Notebook* par = notebookPage(nb, names::sidePage::op, names::NotebookPAR, [] {
        using namespace names::settingsPage;
        return QStringList{parlib, play, eq, info, radio, per, slaid, file, about, eqpar, scrobble};
    }());
    // The settings notebook is kept in the region so other code can switch settings pages
    // directly.
    s.settings = par;
    // The page must already exist in `host` and have no layout; the pages `notebookPage` just
    // created meet both.
    const auto inner = [](Notebook* host, const QString& page, const QString& name,
                          const QStringList& pages) {
        auto* w = host->page(page);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto* n = new Notebook(name, w);
        for (const QString& p : pages)
            n->addPage(p);
        l->addWidget(n);
    };
    inner(par, names::settingsPage::eq, names::NotebookEQ,
          {QStringLiteral("eq"), QStringLiteral("ef"), QStringLiteral("my")});
    inner(par, names::settingsPage::info, names::NotebookTAG,
          {QStringLiteral("tag"), QStringLiteral("ly"), QStringLiteral("coverart")});
    inner(par, names::settingsPage::per, names::NotebookPERS,
          {QStringLiteral("basic"), QStringLiteral("lib"), QStringLiteral("ext")});
    notebookPage(nb, names::sidePage::vkfr, names::NotebookVK,
                 {QStringLiteral("fr"), QStringLiteral("al")});
    notebookPage(nb, names::sidePage::radioop, names::NotebookRADIO, {QStringLiteral("list")});
    {
        using namespace names::sidePage;
        // The remaining side pages start empty.
        for (names::Name p : {ar, addinpl, addalvk, addradio, addcover, top, sel})
            nb->addPage(p);
    }

    col->addWidget(s.header);
    col->addWidget(s.headerButton);
    // Stretch 1 gives the menus all height below the header and the side header button.
    col->addWidget(nb, 1);
    // The panel starts hidden; the header's menu button opens it.
    s.panel->hide();
    return s;
}

} // namespace korvex
