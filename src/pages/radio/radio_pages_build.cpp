// The widgets of the radio pages, page by page. Captions come from the interface-text table
// by control name; only texts that change with the state are set in code.
#include "pages/radio/radio_pages.h"
#include "pages/radio/station_model.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "ui/named_widget.h"
#include "ui/notebook_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvex {
namespace {

// Every label made here word-wraps, so long texts grow in height rather than in width.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = named(new QLabel(parent), name);
    l->setWordWrap(true);
    return l;
}

// An entry of the side panel's menus, looking like the window's own.
QToolButton* menuEntry(QWidget* parent, const char* name) {
    // Fixed at 40 high and expanding in width, each entry fills a whole row of the menu column.
    // With NoFocus, clicking an entry leaves keyboard focus where it was.
    auto* b = named(new QToolButton(parent), name);
    b->setProperty("sideMenu", true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFixedHeight(40);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A back button at the top of a list page.
QToolButton* backButton(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Every side page below uses these margins and a spacing of 6, so their contents line up.
QVBoxLayout* column(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(6);
    return col;
}

} // namespace

// From top to bottom: a hidden heading panel, a bar holding SpeedButton31, and the table over
// model_, which takes all the spare height.
void RadioPages::buildStationView(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    Panel120 = named(new QFrame(page), "Panel120");
    auto* heading = new QHBoxLayout(Panel120);
    heading->setContentsMargins(16, 8, 16, 8);
    QLabel* brand = label(Panel120, "Label120");
    // The catalogue's heading is the product's own name, in every language.
    brand->setText(QStringLiteral("Korvex Player Radio"));
    QFont big = brand->font();
    // The heading uses 1.5 times the label's font size, so 10 points becomes 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    brand->setFont(big);
    heading->addWidget(brand, 1);
    Panel120->hide();

    auto* bar = named(new QFrame(page), "Panel121");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    SpeedButton31 = named(new QToolButton(bar), "SpeedButton31");
    SpeedButton31->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton31->setAutoRaise(true);
    SpeedButton31->setCursor(Qt::PointingHandCursor);
    barRow->addWidget(SpeedButton31);
    barRow->addStretch(1);

    // Whole-row single selection with no edit triggers makes the table a pick list: the user
    // selects one station and cannot change it in place.
    view_ = named(new QTableView(page), "listshowradio");
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    // Column 0 stretches while column 1 is hidden and may be 0 wide, so the names take the full
    // width.
    view_->horizontalHeader()->setStretchLastSection(false);
    view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view_->horizontalHeader()->setMinimumSectionSize(0);
    view_->setColumnHidden(1, true); // the address column has no width
    // With CustomContextMenu, the view only emits customContextMenuRequested, so menuradio_ is
    // shown by whatever handles that signal.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setFocusPolicy(Qt::StrongFocus);

    col->addWidget(Panel120);
    col->addWidget(bar);
    col->addWidget(view_, 1);

    // The actions start with empty texts, and their captions come from the interface-text table by
    // object name.
    menuradio_ = named(new QMenu(view_), "menuradio");
    s9 = menuradio_->addAction(QString());
    s9->setObjectName(QStringLiteral("s9"));
    s9Separator = menuradio_->addSeparator();
    s10 = menuradio_->addAction(QString());
    s10->setObjectName(QStringLiteral("s10"));
    N16 = menuradio_->addAction(QString());
    N16->setObjectName(QStringLiteral("N16"));
}

// The entries are placed as on the radio menu page: inserted before the closing stretch, counting
// up from count-1.
void RadioPages::buildRadioMenu(QWidget* page) {
    // The side page "radio" is a menu column with a stretch at its end: the entries go above.
    auto* col = qobject_cast<QVBoxLayout*>(page->layout());
    if (!col) {
        col = new QVBoxLayout(page);
        col->setContentsMargins(0, 6, 0, 6);
        col->setSpacing(0);
        col->addStretch(1);
    }
    int at = std::max(0, col->count() - 1);
    const auto add = [&](QWidget* w) { col->insertWidget(at++, w); };
    N310 = menuEntry(page, "N310");
    SpeedButton5 = menuEntry(page, "SpeedButton5");
    N50 = menuEntry(page, "N50");
    s14 = menuEntry(page, "s14");
    SpeedButton29 = menuEntry(page, "SpeedButton29");
    Label198 = label(page, "Label198");
    Label198->setContentsMargins(14, 2, 14, 6);
    Label198->hide();
    for (QWidget* w : {static_cast<QWidget*>(N310), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(N50), static_cast<QWidget*>(s14),
                       static_cast<QWidget*>(SpeedButton29), static_cast<QWidget*>(Label198)})
        add(w);
}

void RadioPages::buildListPages() {
    // A named page is reused when the side notebook has it and added empty otherwise, so each
    // builder below always receives a page.
    QStackedWidget* nb = frame_.radioSide;
    const auto page = [nb](const char* name) {
        QWidget* p = notebookPage(nb, QString::fromLatin1(name));
        return p ? p : addNotebookPage(nb, QString::fromLatin1(name), new QWidget);
    };
    // The way back to the radio menu stands above every page of the radio side panel.
    if (QWidget* host = nb->parentWidget()) {
        if (auto* hostCol = qobject_cast<QVBoxLayout*>(host->layout())) {
            SpeedButton86 = named(new QToolButton(host), "SpeedButton86");
            SpeedButton86->setAutoRaise(true);
            QFont bold = SpeedButton86->font();
            bold.setBold(true);
            SpeedButton86->setFont(bold);
            SpeedButton86->setToolButtonStyle(Qt::ToolButtonTextOnly);
            SpeedButton86->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            SpeedButton86->setCursor(Qt::PointingHandCursor);
            hostCol->insertWidget(0, SpeedButton86);
        }
    }

    {   // "list": the list of lists and its menu
        QWidget* p = page("list");
        QVBoxLayout* col = column(p);
        auto* row = new QHBoxLayout;
        SpeedButton64 = named(new QToolButton(p), "SpeedButton64");
        SpeedButton64->setText(QStringLiteral("\u2630"));
        SpeedButton64->setAutoRaise(true);
        // With InstantPopup, any click opens MenuRadiolist, and there is no separate arrow.
        SpeedButton64->setPopupMode(QToolButton::InstantPopup);
        row->addStretch(1);
        row->addWidget(SpeedButton64);
        col->addLayout(row);
        listspisokradio = named(new QListWidget(p), "listspisokradio");
        listspisokradio->setSelectionMode(QAbstractItemView::SingleSelection);
        col->addWidget(listspisokradio, 1);
        Button48 = named(new QPushButton(p), "Button48");
        col->addWidget(Button48);
        MenuRadiolist = named(new QMenu(SpeedButton64), "MenuRadiolist");
        // Only the object names are set here, and the three actions are not kept in members.
        for (const char* n : {"button6", "R1", "button5"})
            MenuRadiolist->addAction(QString())->setObjectName(QString::fromLatin1(n));
        SpeedButton64->setMenu(MenuRadiolist);
    }
    {   // "op": new list and import
        QWidget* p = page("op");
        QVBoxLayout* col = column(p);
        col->addWidget(backButton(p, "SpeedButton18"));
        col->addWidget(label(p, "Label13"));
        Edit4 = named(new QLineEdit(p), "Edit4");
        col->addWidget(Edit4);
        // Button15 and Button17 get object names only, and no member keeps them.
        col->addWidget(named(new QPushButton(p), "Button15"));
        col->addSpacing(12);
        col->addWidget(named(new QPushButton(p), "Button17"));
        col->addStretch(1);
    }
    {   // "st": add a station to the shown list
        QWidget* p = page("st");
        QVBoxLayout* col = column(p);
        col->addWidget(backButton(p, "SpeedButton22"));
        col->addWidget(label(p, "Label14"));
        Edit5 = named(new QLineEdit(p), "Edit5");
        col->addWidget(Edit5);
        col->addWidget(label(p, "Label15"));
        Edit6 = named(new QLineEdit(p), "Edit6");
        col->addWidget(Edit6);
        col->addWidget(label(p, "Label16"));
        col->addWidget(named(new QPushButton(p), "Button16"));
        col->addStretch(1);
    }
    {   // "ad": copy the selected station to another list
        QWidget* p = page("ad");
        QVBoxLayout* col = column(p);
        col->addWidget(backButton(p, "SpeedButton51"));
        col->addWidget(label(p, "Label17"));
        ComboBox1 = named(new QComboBox(p), "ComboBox1");
        col->addWidget(ComboBox1);
        auto* row = new QHBoxLayout;
        row->addWidget(named(new QPushButton(p), "Button18"));
        row->addWidget(named(new QPushButton(p), "Button19"));
        col->addLayout(row);
        col->addStretch(1);
    }
    {   // "edit": rename the selected list
        QWidget* p = page("edit");
        QVBoxLayout* col = column(p);
        col->addWidget(backButton(p, "SpeedButton62"));
        col->addWidget(label(p, "Label91"));
        Edit20 = named(new QLineEdit(p), "Edit20");
        col->addWidget(Edit20);
        col->addWidget(named(new QPushButton(p), "Button36"));
        col->addStretch(1);
    }
    {   // "mpx": the catalogue's categories
        QWidget* p = page("mpx");
        QVBoxLayout* col = column(p);
        ListViewmpxradio = named(new QTreeWidget(p), "ListViewmpxradio");
        ListViewmpxradio->setColumnCount(2);
        ListViewmpxradio->setHeaderHidden(true);
        ListViewmpxradio->setRootIsDecorated(false);
        ListViewmpxradio->setColumnWidth(0, 185);
        // Column 0 is 185 wide and column 1 is hidden, so only one column of each item is seen.
        ListViewmpxradio->setColumnHidden(1, true);
        col->addWidget(ListViewmpxradio, 1);
    }
    // "cat" is only made sure to exist, and nothing is built on it here.
    page("cat");
}

// The three labels and the button get texts 302 to 305 in code. The widgets stack as label, edit,
// label, address, label, combo, button, status.
void RadioPages::buildAddRadioPage(QWidget* p) {
    QVBoxLayout* col = column(p);
    QLabel* l175 = label(p, "Label175");
    QLabel* l176 = label(p, "Label176");
    QLabel* l177 = label(p, "Label177");
    Edit23 = named(new QLineEdit(p), "Edit23");
    Label178 = label(p, "Label178");
    Label178->setTextFormat(Qt::PlainText); // an address from the network is text only
    Label178->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ComboBox3 = named(new QComboBox(p), "ComboBox3");
    Button60 = named(new QPushButton(p), "Button60");
    Label179 = label(p, "Label179");
    l175->setText(itext(302));
    l176->setText(itext(303));
    l177->setText(itext(304));
    Button60->setText(itext(305));
    // Like Label178, the status label shows its text as plain text only.
    Label179->setTextFormat(Qt::PlainText);
    for (QWidget* w : {static_cast<QWidget*>(l175), static_cast<QWidget*>(Edit23), static_cast<QWidget*>(l176),
                       static_cast<QWidget*>(Label178), static_cast<QWidget*>(l177), static_cast<QWidget*>(ComboBox3),
                       static_cast<QWidget*>(Button60), static_cast<QWidget*>(Label179)})
        col->addWidget(w);
    col->addStretch(1);
}

void RadioPages::buildRecordSettings(QWidget* p) {
    auto* outer = new QVBoxLayout(p);
    outer->setContentsMargins(0, 0, 0, 0);
    // A click unchecks a checkable button, so the handler below checks it again, and the tab stays
    // checked while it shows the single page "radio".
    auto* tab = named(new QToolButton(p), "SpeedButton94");
    tab->setCheckable(true);
    tab->setChecked(true);
    tab->setAutoRaise(true);
    tab->setFixedWidth(123);
    outer->addWidget(tab);
    auto* nb = named(new QStackedWidget(p), "NotebookRadioPAR");
    outer->addWidget(nb, 1);
    QWidget* page = addNotebookPage(nb, QStringLiteral("radio"), new QWidget);
    QObject::connect(tab, &QToolButton::clicked, nb, [nb, tab] {
        selectNotebookPage(nb, QStringLiteral("radio"));
        tab->setChecked(true);
    });

    QVBoxLayout* col = column(page);
    col->addWidget(label(page, "Label48"));
    col->addWidget(label(page, "Label49"));
    auto* row = new QHBoxLayout;
    Edit16 = named(new QLineEdit(page), "Edit16");
    auto* browse = named(new QPushButton(page), "Button25");
    row->addWidget(Edit16, 1);
    row->addWidget(browse);
    col->addLayout(row);
    Label50 = label(page, "Label50");
    Label50->setCursor(Qt::PointingHandCursor);
    // Clicks on Label50 reach this object's eventFilter, and the cursor marks the label as
    // clickable.
    Label50->installEventFilter(this);
    col->addWidget(Label50);
    auto* checkRow = new QHBoxLayout;
    CheckBox15 = named(new QCheckBox(page), "CheckBox15");
    CheckBox15Text = label(page, "Label245");
    // The buddy ties the text to the checkbox, and the event filter lets this object handle clicks
    // on the text.
    CheckBox15Text->setBuddy(CheckBox15);
    CheckBox15Text->installEventFilter(this);
    checkRow->addWidget(CheckBox15, 0, Qt::AlignTop);
    checkRow->addWidget(CheckBox15Text, 1);
    col->addLayout(checkRow);
    col->addStretch(1);

    menuradiosavepar = named(new QMenu(Label50), "menuradiosavepar");
    f8 = menuradiosavepar->addAction(QString());
    f8->setObjectName(QStringLiteral("f8"));
    f9 = menuradiosavepar->addAction(QString());
    f9->setObjectName(QStringLiteral("f9"));
    for (QAction* a : {f8, f9})
        a->setCheckable(true);
    f9->setChecked(true); // MP3 at every start; the choice is not stored

    // The folder field and the checkbox start from the stored settings.
    Edit16->setText(settings_.parmetr.value(Setting::RecordFolder));
    CheckBox15->setChecked(settings_.parmetr.flag(Setting::CheckBox15));
}

} // namespace korvex
