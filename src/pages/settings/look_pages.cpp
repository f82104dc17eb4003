/*
 * Builds the three personal-settings pages (basic look, library lists, extra options) and the tab
 * strip that switches between them. Controls forward each change straight to Looks or to flags in
 * the program settings. Swatch pictures come from image files in zunosys/fon/color, each reduced
 * to one sample pixel when clicked. After building, showValues loads the current state into the
 * controls with their signals blocked. drawSwatches repaints the colour buttons whenever Looks
 * reports a change. Every colour dialog goes through the replaceable pickColour function.
 */
#include "pages/settings/look_pages.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "core/settings.h"
#include "ui/wrapping_check_box.h"
#include "ui/looks/looks.h"
#include "ui/named_widget.h"
#include "ui/notebook_pages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

// Bold plain-text caption at the label's own font size.
QLabel* heading(QWidget* parent, int text) {
    auto* l = new QLabel(itext(text), parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Rounded square in the colour with a grey one-pixel frame; the half-pixel offset puts the stroke
// on pixel centres, so the frame stays sharp.
QIcon colourIcon(const QColor& colour, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 4, 4);
    return QIcon(pm);
}

QToolButton* swatch(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setProperty("swatch", true);
    b->setIconSize(QSize(28, 28));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The fixed height shows four rows of 28-pixel grid cells plus 8 pixels: 4 × 28 + 8 = 120.
QListWidget* swatchView(QWidget* parent, const char* name) {
    auto* v = named(new QListWidget(parent), name);
    v->setViewMode(QListView::IconMode);
    v->setIconSize(QSize(22, 22));
    v->setGridSize(QSize(28, 28));
    v->setMovement(QListView::Static);
    v->setResizeMode(QListView::Adjust);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setFixedHeight(4 * 28 + 8);
    return v;
}

// Tab captions and the glyph a narrow tab shows instead.
struct Tab {
    // page must equal the notebook page name that selectTab compares against; text is the
    // interface text used as both tooltip and wide caption.
    const char* page;
    int text;
    QChar glyph;
};
const Tab kTabs[] = {{"basic", 115, u'\u25D0'}, {"lib", 121, u'\u2261'}, {"ext", 122, u'\u2026'}};

} // namespace

// Samples the pixel at (1,1), one step in from the corner. An unreadable image, or one smaller
// than 2×2, gives an invalid colour, which chooseListColour ignores.
QColor swatchColour(const QString& file) {
    QImageReader reader(file);
    const QImage img = reader.read();
    if (img.isNull() || img.width() < 2 || img.height() < 2)
        return {};
    return img.pixelColor(1, 1);
}

LookPages::LookPages(QStackedWidget* personal, ProgramSettings& settings, Looks& looks, QObject* parent)
    : QObject(parent), settings_(settings), looks_(looks), notebook_(personal) {
    // The default picker opens the standard colour dialog over the window; a cancelled dialog
    // returns an invalid colour.
    pickColour = [personal](const QColor& initial) {
        return QColorDialog::getColor(initial, personal ? personal->window() : nullptr);
    };
    // The strip goes into the notebook's parent, not the notebook itself. It is laid out at the
    // top only if that parent has a vertical box layout; otherwise it is parented but not placed.
    QWidget* host = personal->parentWidget();
    auto* strip = new QWidget(host);
    strip->setObjectName(QStringLiteral("PersTabs"));
    strip->setProperty("tabStrip", true);
    strip->setFixedHeight(40);
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(8, 8, 8, 4);
    tabs->setSpacing(4);
    // Filled in kTabs order, so index i ties together the button, the page name and the caption.
    QToolButton** buttons[] = {&lookTab, &listTab, &moreTab};
    const char* names[] = {"SpeedButton33", "SpeedButton34", "SpeedButton35"};
    for (int i = 0; i < 3; ++i) {
        auto* b = named(new QToolButton(strip), names[i]);
        b->setCheckable(true);
        // Auto-exclusive checkable buttons act as one radio group, so checking a tab unchecks the
        // others.
        b->setAutoExclusive(true);
        b->setFixedHeight(28);
        b->setToolTip(itext(kTabs[i].text));
        b->setCursor(Qt::PointingHandCursor);
        const QString page = QLatin1String(kTabs[i].page);
        connect(b, &QToolButton::clicked, this, [this, page] { selectTab(page); });
        tabs->addWidget(b);
        *buttons[i] = b;
    }
    tabs->addStretch(1);
    if (auto* layout = qobject_cast<QVBoxLayout*>(host->layout()))
        layout->insertWidget(0, strip);

    // Must run before the pages are built, because buildBasic and buildLib add one swatch item per
    // file.
    loadSwatches();
    const auto page = [personal](const char* name) { return notebookPage(personal, QLatin1String(name)); };
    if (QWidget* p = page("basic"))
        buildBasic(p);
    if (QWidget* p = page("lib"))
        buildLib(p);
    if (QWidget* p = page("ext"))
        buildExt(p);
    // Connected after building, so repaints only ever see finished buttons. drawSwatches still
    // null-checks them, because any page may be missing.
    connect(&looks_, &Looks::changed, this, &LookPages::drawSwatches);
    showValues();
    // Starting on the basic tab also sets every tab's width and caption for the first time.
    selectTab(QStringLiteral("basic"));
}

void LookPages::loadSwatches() {
    // Sorted by name, so row n of both swatch views is file n of swatchFiles_; the click handlers
    // rely on that match.
    const QDir dir(ProgramFolder::file(QStringLiteral("zunosys/fon/color")));
    for (const QString& name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                              QStringLiteral("*.bmp")},
                                             QDir::Files, QDir::Name))
        swatchFiles_.append(dir.filePath(name));
}

void LookPages::buildBasic(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 8, 16, 12);
    col->setSpacing(8);

    col->addWidget(heading(page, 273));
    lookChoice = named(new QComboBox(page), "ComboBox2");
    lookChoice->addItems({itext(316), itext(317)});
    col->addWidget(lookChoice);
    lookHint_ = new QLabel(itext(554), page);
    lookHint_->setProperty("muted", true);
    lookHint_->setWordWrap(true);
    lookHint_->hide();
    col->addWidget(lookHint_);
    // Index 0 picks the dark look and any other index the white one. The hint then shows while the
    // chosen kind differs from appliedKind.
    connect(lookChoice, &QComboBox::activated, this, [this](int index) {
        looks_.chooseLook(index == 0 ? LookKind::Dark : LookKind::White,
                          ProgramFolder::file(QStringLiteral("zunosys/fon/fon.ini")));
        lookHint_->setVisible(looks_.colours().kind != looks_.appliedKind());
    });

    col->addSpacing(6);
    auto* accentRow = new QHBoxLayout;
    accentPreview = named(new QFrame(page), "Panel118");
    accentPreview->setFixedSize(28, 28);
    accentButton = named(new QPushButton(itext(274), page), "Button45");
    accentRow->addWidget(accentPreview);
    accentRow->addWidget(accentButton, 1);
    col->addLayout(accentRow);
    accentSwatches = swatchView(page, "ImageEnMView4");
    col->addWidget(accentSwatches);
    followDesktopAccentCheck = wrappingCheckBox(page, "CheckBox6", 318);
    accentPlayerBarCheck = wrappingCheckBox(page, "CheckBox7", 319);
    col->addWidget(followDesktopAccentCheck);
    col->addWidget(accentPlayerBarCheck);
    headerTextButton = named(new QPushButton(itext(275), page), "Button46");
    col->addWidget(headerTextButton);

    col->addSpacing(6);
    auto* titleRow = new QHBoxLayout;
    customTitleBarCheck = wrappingCheckBox(page, "CheckBox8", 120);
    titleBarSwatch = swatch(page, "Shape2");
    titleBarSwatch->setToolTip(itext(558));
    titleRow->addWidget(customTitleBarCheck, 1);
    titleRow->addWidget(titleBarSwatch);
    col->addLayout(titleRow);
    col->addStretch(1);

    for (const QString& file : swatchFiles_) {
        auto* item = new QListWidgetItem(accentSwatches);
        item->setIcon(QIcon(file));
        item->setToolTip(QString());
    }
    // The row check guards against an item that is not in the view, which row reports as -1.
    connect(accentSwatches, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = accentSwatches->row(item);
        if (row >= 0 && row < swatchFiles_.size())
            looks_.setAccent(swatchColour(swatchFiles_[row]));
    });
    connect(accentButton, &QPushButton::clicked, this, [this] { looks_.setAccent(pickColour(looks_.accent())); });
    connect(headerTextButton, &QPushButton::clicked, this,
            [this] { looks_.setHeaderText(pickColour(looks_.colours().headerText)); });
    // While the desktop accent is followed, the swatches and the accent button are disabled, so
    // the user's own accent cannot be picked.
    connect(followDesktopAccentCheck, &QCheckBox::toggled, this, [this](bool on) {
        looks_.setFollowDesktopAccent(on);
        // The user's own accent cannot be picked while the desktop's is followed.
        accentSwatches->setEnabled(!on);
        accentButton->setEnabled(!on);
    });
    connect(accentPlayerBarCheck, &QCheckBox::toggled, &looks_, &Looks::setAccentPlayerBar);
    connect(customTitleBarCheck, &QCheckBox::toggled, this, [this](bool on) {
        looks_.setCustomTitleBar(on);
        titleBarSwatch->setEnabled(on);
    });
    // A picked colour applies only if the dialog was not cancelled and the custom title bar is
    // still on.
    connect(titleBarSwatch, &QToolButton::clicked, this, [this] {
        const QColor c = pickColour(looks_.colours().titleBar);
        if (c.isValid() && customTitleBarCheck->isChecked())
            looks_.setTitleBar(c);
    });
}

void LookPages::buildLib(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 8, 16, 12);
    col->setSpacing(8);
    col->addWidget(heading(page, 237));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    listBackgroundSwatch = swatch(page, "Shape3");
    listTextSwatch = swatch(page, "Shape4");
    evenRowSwatch = swatch(page, "Shape6");
    oddRowSwatch = swatch(page, "Shape5");
    // Each swatch sits in column 0 with its caption beside it in column 1, one grid row per pair;
    // only the caption column stretches.
    const std::pair<QToolButton*, int> rows[] = {{listBackgroundSwatch, 550}, {listTextSwatch, 551}, {evenRowSwatch, 552}, {oddRowSwatch, 553}};
    int r = 0;
    for (const auto& [button, text] : rows) {
        grid->addWidget(button, r, 0);
        auto* l = new QLabel(itext(text), page);
        grid->addWidget(l, r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    col->addLayout(grid);

    listColourChooser = named(new QFrame(page), "Panel142");
    auto* chooser = new QVBoxLayout(listColourChooser);
    chooser->setContentsMargins(0, 4, 0, 4);
    chooser->addWidget(new QLabel(itext(555), listColourChooser));
    listColourSwatches = swatchView(listColourChooser, "ImageEnMView7");
    for (const QString& file : swatchFiles_)
        (new QListWidgetItem(listColourSwatches))->setIcon(QIcon(file));
    chooser->addWidget(listColourSwatches);
    auto* chooserButtons = new QHBoxLayout;
    auto* more = named(new QPushButton(itext(307), listColourChooser), "Button49");
    auto* cancel = named(new QPushButton(itext(308), listColourChooser), "Button51");
    chooserButtons->addWidget(more);
    chooserButtons->addWidget(cancel);
    chooser->addLayout(chooserButtons);
    listColourChooser->hide();
    col->addWidget(listColourChooser);

    col->addWidget(heading(page, 229));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(itext(238), page));
    listFontSizeChoice = named(new QComboBox(page), "ComboBox5");
    listFontSizeChoice->setMinimumWidth(72);
    // Each entry keeps its size as item data, so the size itself, not the row, goes to Looks, and
    // showValues finds the row again with findData.
    for (int size : listFontSizes())
        listFontSizeChoice->addItem(QString::number(size), size);
    sizeRow->addWidget(listFontSizeChoice);
    sizeRow->addStretch(1);
    col->addLayout(sizeRow);
    stripesCheck = wrappingCheckBox(page, "CheckBox13", 230);
    columnHeadersCheck = wrappingCheckBox(page, "CheckBox14", 231);
    col->addWidget(stripesCheck);
    col->addWidget(columnHeadersCheck);
    col->addStretch(1);

    // The background opens the colour dialog at once; the others open the chooser.
    connect(listBackgroundSwatch, &QToolButton::clicked, this, [this] {
        // Chooser targets are 1 background, 2 text, 3 even stripe and 4 odd stripe, as
        // chooseListColour maps them. The background skips the swatch chooser.
        chooserTarget_ = 1;
        chooseListColour(pickColour(looks_.colours().listBackground));
    });
    connect(listTextSwatch, &QToolButton::clicked, this, [this] { openChooser(2); });
    connect(evenRowSwatch, &QToolButton::clicked, this, [this] { openChooser(3); });
    connect(oddRowSwatch, &QToolButton::clicked, this, [this] { openChooser(4); });
    connect(listColourSwatches, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = listColourSwatches->row(item);
        if (row >= 0 && row < swatchFiles_.size())
            chooseListColour(swatchColour(swatchFiles_[row]));
    });
    // The dialog starts from the list text colour, and its result goes to whichever target the
    // chooser was opened for.
    connect(more, &QPushButton::clicked, this, [this] {
        const QColor c = pickColour(looks_.colours().listText);
        if (c.isValid())
            chooseListColour(c);
    });
    connect(cancel, &QPushButton::clicked, listColourChooser, &QWidget::hide);
    connect(listFontSizeChoice, &QComboBox::activated, this,
            [this](int index) { looks_.setListFontSize(listFontSizeChoice->itemData(index).toInt()); });
    // The stripe swatches are usable only while stripes are on, matching the check in openChooser.
    connect(stripesCheck, &QCheckBox::toggled, this, [this](bool on) {
        looks_.setStripes(on);
        oddRowSwatch->setEnabled(on);
        evenRowSwatch->setEnabled(on);
    });
    connect(columnHeadersCheck, &QCheckBox::toggled, &looks_, &Looks::setColumnHeaders);
}

void LookPages::buildExt(QWidget* page) {
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 8, 16, 12);
    col->setSpacing(8);
    systemTitleBarCheck = wrappingCheckBox(page, "CheckBox16", 265);
    keptOptionCheck = wrappingCheckBox(page, "CheckBox17", 363);
    col->addWidget(systemTitleBarCheck);
    col->addWidget(keptOptionCheck);
    col->addStretch(1);
    // With the system title bar on, the custom title bar box is disabled. It is null-checked
    // because the basic page may not exist.
    connect(systemTitleBarCheck, &QCheckBox::toggled, this, [this](bool on) {
        settings_.parmetr.setFlag(Setting::SystemTitleBar, on);
        if (customTitleBarCheck)
            customTitleBarCheck->setEnabled(!on);
    });
    connect(keptOptionCheck, &QCheckBox::toggled, this,
            [this](bool on) { settings_.parmetr.setFlag(Setting::LooksKeptOption, on); });
}

// Remembers the target that the next chosen colour goes to, then shows the chooser; a stripe
// target with stripes off opens nothing.
void LookPages::openChooser(int target) {
    // Stripe colours are chosen only while stripes are on.
    if ((target == 3 || target == 4) && !looks_.listOptions().stripes)
        return;
    chooserTarget_ = target;
    listColourChooser->show();
}

// The chooser is hidden first, so even a cancelled dialog closes it; an invalid colour then
// changes nothing.
void LookPages::chooseListColour(const QColor& colour) {
    listColourChooser->hide();
    if (!colour.isValid())
        return;
    switch (chooserTarget_) {
    case 1: looks_.setListColour(ListColour::Background, colour); break;
    case 2: looks_.setListColour(ListColour::Text, colour); break;
    case 3: looks_.setListColour(ListColour::EvenStripe, colour); break;
    case 4: looks_.setListColour(ListColour::OddStripe, colour); break;
    default: break;
    }
}

// Repaints only buttons whose colour changed, by comparing against the colour stored in the
// shownColour property. A first call finds no property, which reads as an invalid colour, so every
// button with a valid colour is painted once.
void LookPages::drawSwatches() {
    const LookColours& c = looks_.colours();
    const std::pair<QToolButton*, QColor> swatches[] = {{titleBarSwatch, c.titleBar},     {listBackgroundSwatch, c.listBackground},
                                                        {listTextSwatch, c.listText},     {oddRowSwatch, c.oddStripe},
                                                        {evenRowSwatch, c.evenStripe}};
    for (const auto& [button, colour] : swatches)
        if (button && button->property("shownColour").value<QColor>() != colour) {
            button->setIcon(colourIcon(colour, 28));
            button->setProperty("shownColour", colour);
        }
    if (accentPreview) {
        const QColor accent = looks_.accent();
        if (accentPreview->property("shownColour").value<QColor>() != accent) {
            // The preview is a picture of the colour, like the swatches.
            accentPreview->setProperty("shownColour", accent);
            // The preview's label is made on the first paint and reused afterwards.
            auto* l = accentPreview->findChild<QLabel*>();
            if (!l) {
                l = new QLabel(accentPreview);
                l->setGeometry(0, 0, 28, 28);
            }
            l->setPixmap(colourIcon(accent, 28).pixmap(28, 28));
        }
    }
}

void LookPages::showValues() {
    const LookColours& c = looks_.colours();
    const ListOptions& o = looks_.listOptions();
    const auto set = [](QCheckBox* box, bool on) {
        if (!box)
            return;
        QSignalBlocker b(box);
        box->setChecked(on);
    };
    // A kind that is neither dark nor white gives index -1, which leaves the combo with no
    // selection.
    if (lookChoice) {
        QSignalBlocker b(lookChoice);
        lookChoice->setCurrentIndex(c.kind == LookKind::Dark ? 0 : c.kind == LookKind::White ? 1 : -1);
    }
    set(followDesktopAccentCheck, c.followDesktopAccent);
    set(accentPlayerBarCheck, c.accentPlayerBar);
    set(customTitleBarCheck, c.customTitleBar);
    set(stripesCheck, o.stripes);
    set(columnHeadersCheck, o.columnHeaders);
    set(systemTitleBarCheck, settings_.parmetr.flag(Setting::SystemTitleBar));
    set(keptOptionCheck, settings_.parmetr.flag(Setting::LooksKeptOption));
    // A font size not in the list gives -1 from findData, leaving the combo empty.
    if (listFontSizeChoice) {
        QSignalBlocker b(listFontSizeChoice);
        listFontSizeChoice->setCurrentIndex(listFontSizeChoice->findData(o.fontSize));
    }
    if (accentSwatches)
        accentSwatches->setEnabled(!c.followDesktopAccent);
    if (accentButton)
        accentButton->setEnabled(!c.followDesktopAccent);
    if (titleBarSwatch)
        titleBarSwatch->setEnabled(c.customTitleBar);
    // This mirrors the system title bar handler, since the blocked signals above did not run it.
    if (customTitleBarCheck && systemTitleBarCheck)
        customTitleBarCheck->setEnabled(!systemTitleBarCheck->isChecked());
    if (oddRowSwatch && evenRowSwatch) {
        oddRowSwatch->setEnabled(o.stripes);
        evenRowSwatch->setEnabled(o.stripes);
    }
    drawSwatches();
}

// The chosen tab is checked and 123 px wide with its caption; the others are 45 px wide with their
// glyph. Opening the lib page hides the list colour chooser, so it always starts closed, and then
// the notebook switches page.
void LookPages::selectTab(const QString& page) {
    QToolButton* buttons[] = {lookTab, listTab, moreTab};
    for (int i = 0; i < 3; ++i) {
        const bool chosen = page == QLatin1String(kTabs[i].page);
        QToolButton* b = buttons[i];
        b->setChecked(chosen);
        // The chosen tab is wide with its caption, the others narrow with their sign.
        b->setFixedWidth(chosen ? 123 : 45);
        b->setText(chosen ? itext(kTabs[i].text) : QString(kTabs[i].glyph));
    }
    if (page == u"lib" && listColourChooser)
        listColourChooser->hide();
    selectNotebookPage(notebook_, page);
}

} // namespace korvex
