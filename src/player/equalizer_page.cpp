#include "player/equalizer_page.h"

#include "core/lang/interface_texts.h"
#include "engine/equalizer/equalizer_model.h"
#include "ui/notebook_pages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <tuple>

namespace korvex {
namespace {

QString bandName(int hz) {
    return hz >= 1000 ? QString::number(hz / 1000) + u'k' : QString::number(hz);
}

QToolButton* tabButton(QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setFixedHeight(30);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QSlider* levelSlider(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setPageStep(std::max(1, (hi - lo) / 10));
    return s;
}

// Texts are set here as well, so a page built after the language was applied shows them.
template <typename W>
void caption(W* w, int text) {
    w->setText(itext(text));
}

} // namespace

EqualizerPage::EqualizerPage(QWidget* eqNotebook, EqualizerModel& model, QObject* parent)
    : QObject(parent), model_(model), notebook_(eqNotebook) {
    auto* nb = qobject_cast<QStackedWidget*>(eqNotebook);
    QWidget* host = eqNotebook->parentWidget();

    // Tab strip above the notebook: the chosen tab is wide with its caption, the others narrow.
    auto* strip = new QWidget(host);
    strip->setObjectName(QStringLiteral("EqTabs"));
    strip->setProperty("tabStrip", true);
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(8, 8, 8, 4);
    tabs->setSpacing(4);
    SpeedButton14 = tabButton(strip, "SpeedButton14");
    SpeedButton15 = tabButton(strip, "SpeedButton15");
    SpeedButton16 = tabButton(strip, "SpeedButton16");
    for (QToolButton* b : {SpeedButton14, SpeedButton15, SpeedButton16})
        tabs->addWidget(b);
    tabs->addStretch(1);
    if (auto* l = qobject_cast<QBoxLayout*>(host->layout()))
        l->insertWidget(0, strip);
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { showTab(QStringLiteral("eq")); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { showTab(QStringLiteral("ef")); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { showTab(QStringLiteral("my")); });

    // The side panel keeps the dark chrome in every look.
    buildBands(notebookPage(nb, QStringLiteral("eq")));
    buildEffects(notebookPage(nb, QStringLiteral("ef")));
    buildPresets(notebookPage(nb, QStringLiteral("my")));

    connect(&model_, &EqualizerModel::barsChanged, this, &EqualizerPage::syncFromModel);
    connect(&model_, &EqualizerModel::effectsChanged, this, &EqualizerPage::syncFromModel);
    connect(&model_, &EqualizerModel::presetsChanged, this, &EqualizerPage::syncFromModel);
    connect(&model_, &EqualizerModel::dspStateChanged, this, &EqualizerPage::syncFromModel);
    syncFromModel();
    showTab(QStringLiteral("eq"));
    showEffectsTab(QStringLiteral("effectplay"));
}

QWidget* EqualizerPage::buildBands(QWidget* page) {
    if (!page)
        return nullptr;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(8, 6, 8, 8);
    col->setSpacing(8);
    CheckBox5 = new QCheckBox(page);
    CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
    caption(CheckBox5, 96);
    col->addWidget(CheckBox5);
    Panel140 = new QFrame(page);
    Panel140->setObjectName(QStringLiteral("Panel140"));
    auto* p140 = new QHBoxLayout(Panel140);
    p140->setContentsMargins(8, 4, 8, 4);
    auto* off = new QLabel(Panel140);
    off->setObjectName(QStringLiteral("Panel140Text"));
    off->setWordWrap(true);
    off->setText(itext(33) + QStringLiteral(": ") + itext(96).toLower() + QStringLiteral(" \u2610"));
    off->setStyleSheet(QStringLiteral("font-size: 11px;"));
    off->setProperty("muted", true);
    p140->addWidget(off);
    col->addWidget(Panel140);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < EqualizerModel::kBands; ++i) {
        auto* s = new QSlider(Qt::Vertical, page);
        s->setObjectName(QStringLiteral("Bar") + QString::number(i + 1));
        s->setRange(EqualizerModel::kSliderMin, EqualizerModel::kSliderMax);
        // Position −15 stands at the top: +15 dB.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
        s->setProperty("tag", EqualizerModel::bandHz(i));
        s->setMinimumHeight(150);
        s->setToolTip(bandName(EqualizerModel::bandHz(i)) + QStringLiteral(" Hz"));
        bars[static_cast<size_t>(i)] = s;
        auto* gain = new QLabel(page);
        gain->setAlignment(Qt::AlignCenter);
        gain->setStyleSheet(QStringLiteral("font-size: 9px;"));
        gain->setProperty("muted", true);
        gainLabels_[static_cast<size_t>(i)] = gain;
        auto* hz = new QLabel(bandName(EqualizerModel::bandHz(i)), page);
        hz->setAlignment(Qt::AlignCenter);
        hz->setStyleSheet(QStringLiteral("font-size: 9px;"));
        grid->addWidget(gain, 0, i, Qt::AlignHCenter);
        grid->addWidget(s, 1, i, Qt::AlignHCenter);
        grid->addWidget(hz, 2, i, Qt::AlignHCenter);
        connect(s, &QSlider::valueChanged, this, [this, i](int v) { model_.setBar(i, v); });
    }
    col->addLayout(grid, 1);

    auto* balanceRow = new QHBoxLayout;
    auto* bl = new QLabel(itext(34), page);
    bl->setObjectName(QStringLiteral("BalanceLabel"));
    TrackBar2 = levelSlider(page, "TrackBar2", -10, 10);
    TrackBar2->setPageStep(2);
    balanceRow->addWidget(bl);
    balanceRow->addWidget(TrackBar2, 1);
    col->addLayout(balanceRow);
    connect(TrackBar2, &QSlider::valueChanged, this, [this](int v) {
        if (setBalance)
            setBalance(v);
        else
            model_.setBalancePosition(v);
    });
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool on) {
        model_.setEqualizerOn(on);
        refreshStatus();
    });
    return page;
}

QWidget* EqualizerPage::buildEffects(QWidget* page) {
    if (!page)
        return nullptr;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(8, 6, 8, 8);
    auto* strip = new QWidget(page);
    strip->setProperty("tabStrip", true);
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(4);
    SpeedButton3 = tabButton(strip, "SpeedButton3");
    SpeedButton4 = tabButton(strip, "SpeedButton4");
    tabs->addWidget(SpeedButton3);
    tabs->addWidget(SpeedButton4);
    tabs->addStretch(1);
    col->addWidget(strip);
    efNotebook_ = new QStackedWidget(page);
    efNotebook_->setObjectName(QStringLiteral("NotebookEF"));
    col->addWidget(efNotebook_, 1);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { showEffectsTab(QStringLiteral("effectplay")); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { showEffectsTab(QStringLiteral("plugin")); });

    auto* play = new QWidget;
    auto* pc = new QVBoxLayout(play);
    pc->setContentsMargins(0, 8, 0, 0);
    pc->setSpacing(6);
    const auto effect = [&](const char* box, int text, const char* slider, SoundEffect e) {
        auto* c = new QCheckBox(play);
        c->setObjectName(QString::fromLatin1(box));
        caption(c, text);
        auto* s = levelSlider(play, slider, EqualizerModel::levelMin(e), EqualizerModel::levelMax(e));
        pc->addWidget(c);
        pc->addWidget(s);
        pc->addSpacing(6);
        connect(c, &QCheckBox::toggled, this, [this, e](bool on) { model_.setEffectOn(e, on); });
        connect(s, &QSlider::valueChanged, this, [this, e](int v) { model_.setLevel(e, v); });
        return std::pair{c, s};
    };
    std::tie(CheckBox2, TrackBar134) = effect("CheckBox2", 37, "TrackBar134", SoundEffect::Flanger);
    std::tie(CheckBox3, TrackBar132) = effect("CheckBox3", 38, "TrackBar132", SoundEffect::Echo);
    std::tie(CheckBox4, TrackBar131) = effect("CheckBox4", 39, "TrackBar131", SoundEffect::Reverb);
    pc->addStretch(1);
    addNotebookPage(efNotebook_, QStringLiteral("effectplay"), play);

    auto* plugin = new QWidget;
    auto* plc = new QVBoxLayout(plugin);
    plc->setContentsMargins(0, 8, 0, 0);
    ListBox3 = new QListWidget(plugin);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    plc->addWidget(ListBox3, 1);
    auto* buttons = new QHBoxLayout;
    SpeedButton25 = new QToolButton(plugin);
    SpeedButton25->setObjectName(QStringLiteral("SpeedButton25"));
    caption(SpeedButton25, 97);
    SpeedButton26 = new QToolButton(plugin);
    SpeedButton26->setObjectName(QStringLiteral("SpeedButton26"));
    caption(SpeedButton26, 98);
    SpeedButton26->hide();
    buttons->addWidget(SpeedButton25);
    buttons->addWidget(SpeedButton26);
    buttons->addStretch(1);
    plc->addLayout(buttons);
    addNotebookPage(efNotebook_, QStringLiteral("plugin"), plugin);
    connect(SpeedButton25, &QToolButton::clicked, this, [this] {
        const QListWidgetItem* item = ListBox3->currentItem();
        if (item)
            model_.dspStart(item->text());
    });
    connect(SpeedButton26, &QToolButton::clicked, this, [this] { model_.dspStop(); });
    return page;
}

QWidget* EqualizerPage::buildPresets(QWidget* page) {
    if (!page)
        return nullptr;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(8, 6, 8, 8);
    col->setSpacing(6);
    auto* nameLabel = new QLabel(itext(41), page);
    nameLabel->setObjectName(QStringLiteral("Label12"));
    Edit3 = new QLineEdit(page);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Button14 = new QPushButton(page);
    Button14->setObjectName(QStringLiteral("Button14"));
    caption(Button14, 42);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(Edit3, 1);
    saveRow->addWidget(Button14);
    listmyEQ = new QListWidget(page);
    listmyEQ->setObjectName(QStringLiteral("listmyEQ"));
    Button13 = new QPushButton(page);
    Button13->setObjectName(QStringLiteral("Button13"));
    caption(Button13, 35);
    col->addWidget(nameLabel);
    col->addLayout(saveRow);
    col->addWidget(listmyEQ, 1);
    col->addWidget(Button13, 0, Qt::AlignLeft);
    connect(Button14, &QPushButton::clicked, this, [this] {
        const QString name = Edit3->text().trimmed();
        if (!name.isEmpty())
            model_.savePreset(name);
    });
    connect(listmyEQ, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { model_.loadPreset(item->text()); });
    connect(Button13, &QPushButton::clicked, this, [this] {
        TrackBar2->setValue(0);
        model_.resetSliders();
    });
    return page;
}

void EqualizerPage::showTab(const QString& page) {
    if (auto* nb = qobject_cast<QStackedWidget*>(notebook_)) {
        if (QWidget* w = notebookPage(nb, page))
            nb->setCurrentWidget(w);
    }
    const std::pair<QToolButton*, int> tabs[] = {{SpeedButton14, 33}, {SpeedButton15, 36}, {SpeedButton16, 40}};
    const QString names[] = {QStringLiteral("eq"), QStringLiteral("ef"), QStringLiteral("my")};
    for (int i = 0; i < 3; ++i) {
        QToolButton* b = tabs[i].first;
        const bool chosen = names[i] == page;
        b->setChecked(chosen);
        b->setFixedWidth(chosen ? 123 : 45);
        b->setText(chosen ? itext(tabs[i].second) : QString(QChar(0x2022)));
        b->setToolTip(itext(tabs[i].second));
    }
}

void EqualizerPage::showEffectsTab(const QString& page) {
    if (QWidget* w = notebookPage(efNotebook_, page))
        efNotebook_->setCurrentWidget(w);
    const bool play = page == u"effectplay";
    SpeedButton3->setChecked(play);
    SpeedButton4->setChecked(!play);
    SpeedButton3->setFixedWidth(play ? 177 : 45);
    SpeedButton4->setFixedWidth(play ? 45 : 145);
    SpeedButton3->setText(play ? itext(8) : QString(QChar(0x2022)));
    SpeedButton4->setText(play ? QString(QChar(0x2022)) : itext(9));
    if (!play)
        model_.refreshDspList();
}

void EqualizerPage::refreshStatus() {
    const bool on = CheckBox5->isChecked();
    if (Panel140->isHidden() != on)
        Panel140->setVisible(!on);
    if (SpeedButton16->isEnabled() != on)
        SpeedButton16->setEnabled(on);
}

void EqualizerPage::syncFromModel() {
    for (int i = 0; i < EqualizerModel::kBands; ++i) {
        QSlider* s = bars[static_cast<size_t>(i)];
        const int v = model_.bar(i);
        if (s->value() != v) {
            QSignalBlocker block(s);
            s->setValue(v);
        }
        const int db = -v;
        gainLabels_[static_cast<size_t>(i)]->setText(db > 0 ? QStringLiteral("+") + QString::number(db) : QString::number(db));
    }
    const auto box = [](QCheckBox* c, bool on) {
        if (c->isChecked() != on) {
            QSignalBlocker block(c);
            c->setChecked(on);
        }
    };
    const auto slider = [](QSlider* s, int v) {
        if (s->value() != v) {
            QSignalBlocker block(s);
            s->setValue(v);
        }
    };
    box(CheckBox5, model_.equalizerOn());
    box(CheckBox2, model_.effectOn(SoundEffect::Flanger));
    box(CheckBox3, model_.effectOn(SoundEffect::Echo));
    box(CheckBox4, model_.effectOn(SoundEffect::Reverb));
    slider(TrackBar134, model_.level(SoundEffect::Flanger));
    slider(TrackBar132, model_.level(SoundEffect::Echo));
    slider(TrackBar131, model_.level(SoundEffect::Reverb));
    slider(TrackBar2, balancePosition ? balancePosition() : model_.balancePosition());
    const QStringList presets = model_.presetNames();
    QStringList shown;
    for (int i = 0; i < listmyEQ->count(); ++i)
        shown.append(listmyEQ->item(i)->text());
    if (shown != presets) {
        listmyEQ->clear();
        listmyEQ->addItems(presets);
    }
    const QStringList dsp = model_.dspNames();
    QStringList dspShown;
    for (int i = 0; i < ListBox3->count(); ++i)
        dspShown.append(ListBox3->item(i)->text());
    if (dspShown != dsp) {
        ListBox3->clear();
        ListBox3->addItems(dsp);
    }
    SpeedButton25->setVisible(!model_.dspRunning());
    SpeedButton26->setVisible(model_.dspRunning());
    refreshStatus();
}

} // namespace korvex
