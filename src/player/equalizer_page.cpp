/*
 * Builds the controls of the three equalizer notebook pages in code and keeps them in two-way step
 * with EqualizerModel. User edits call the model's setters. The model's change signals run
 * syncFromModel, which writes values back with signals blocked, so nothing echoes back into the
 * model. Both tab strips imitate tab bars with auto-exclusive checkable tool buttons whose width
 * and caption follow the selection. Balance can be routed through the setBalance and
 * balancePosition callbacks instead of the model.
 */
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

// Values of a thousand or more become whole kilohertz by integer division: 16000 gives "16k", 1500
// gives "1k", and 500 stays "500".
QString bandName(int hz) {
    return hz >= 1000 ? QString::number(hz / 1000) + u'k' : QString::number(hz);
}

// Auto-exclusive buttons that share a parent keep at most one checked, so each strip behaves as
// one tab bar.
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
    // The page step is a tenth of the range but at least 1: range 0…100 gives 10, and range 0…5
    // gives 1.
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
    // eqNotebook must be non-null and have a parent widget, since both are used directly; the
    // strip becomes a child of that parent.
    auto* nb = qobject_cast<QStackedWidget*>(eqNotebook);
    QWidget* host = eqNotebook->parentWidget();

    // Tab strip above the notebook: the chosen tab is wide with its caption, the others narrow.
    auto* strip = new QWidget(host);
    strip->setObjectName(QStringLiteral("EqTabs"));
    strip->setProperty("tabStrip", true);
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(8, 8, 8, 4);
    tabs->setSpacing(4);
    bandsTab = tabButton(strip, "SpeedButton14");
    effectsTab = tabButton(strip, "SpeedButton15");
    presetsTab = tabButton(strip, "SpeedButton16");
    for (QToolButton* b : {bandsTab, effectsTab, presetsTab})
        tabs->addWidget(b);
    tabs->addStretch(1);
    // The strip is placed above the notebook only when the parent's layout is a box layout;
    // otherwise it is created but not placed in any layout.
    if (auto* l = qobject_cast<QBoxLayout*>(host->layout()))
        l->insertWidget(0, strip);
    connect(bandsTab, &QToolButton::clicked, this, [this] { showTab(QStringLiteral("eq")); });
    connect(effectsTab, &QToolButton::clicked, this, [this] { showTab(QStringLiteral("ef")); });
    connect(presetsTab, &QToolButton::clicked, this, [this] { showTab(QStringLiteral("my")); });

    // The side panel keeps the dark chrome in every look.
    buildBands(notebookPage(nb, QStringLiteral("eq")));
    buildEffects(notebookPage(nb, QStringLiteral("ef")));
    buildPresets(notebookPage(nb, QStringLiteral("my")));

    // Every model change runs the full sync, which writes only the controls whose values differ.
    connect(&model_, &EqualizerModel::barsChanged, this, &EqualizerPage::syncFromModel);
    connect(&model_, &EqualizerModel::effectsChanged, this, &EqualizerPage::syncFromModel);
    connect(&model_, &EqualizerModel::presetsChanged, this, &EqualizerPage::syncFromModel);
    connect(&model_, &EqualizerModel::dspStateChanged, this, &EqualizerPage::syncFromModel);
    // The controls start from the model's state. Selecting the default tabs afterwards sets the
    // strips' checked states, widths and captions, which the buttons do not set on their own.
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
    equalizerOnBox = new QCheckBox(page);
    equalizerOnBox->setObjectName(QStringLiteral("CheckBox5"));
    caption(equalizerOnBox, 96);
    col->addWidget(equalizerOnBox);
    equalizerOffPanel = new QFrame(page);
    equalizerOffPanel->setObjectName(QStringLiteral("Panel140"));
    auto* p140 = new QHBoxLayout(equalizerOffPanel);
    p140->setContentsMargins(8, 4, 8, 4);
    auto* off = new QLabel(equalizerOffPanel);
    off->setObjectName(QStringLiteral("Panel140Text"));
    off->setWordWrap(true);
    off->setText(itext(33) + QStringLiteral(": ") + itext(96).toLower() + QStringLiteral(" \u2610"));
    off->setStyleSheet(QStringLiteral("font-size: 11px;"));
    off->setProperty("muted", true);
    p140->addWidget(off);
    col->addWidget(equalizerOffPanel);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    // Band i becomes slider Bar(i+1) in column i of the grid: the gain label sits above it and the
    // frequency below.
    for (int i = 0; i < EqualizerModel::kBands; ++i) {
        auto* s = new QSlider(Qt::Vertical, page);
        s->setObjectName(QStringLiteral("Bar") + QString::number(i + 1));
        s->setRange(EqualizerModel::kSliderMin, EqualizerModel::kSliderMax);
        // Position −15 stands at the top: +15 dB.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
        // The property "tag" carries the band's frequency in Hz.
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
        // Slider moves go straight to the model; syncFromModel's writes are blocked, so they do
        // not come back through here.
        connect(s, &QSlider::valueChanged, this, [this, i](int v) { model_.setBar(i, v); });
    }
    col->addLayout(grid, 1);

    auto* balanceRow = new QHBoxLayout;
    auto* bl = new QLabel(itext(34), page);
    bl->setObjectName(QStringLiteral("BalanceLabel"));
    balanceSlider = levelSlider(page, "TrackBar2", -10, 10);
    balanceSlider->setPageStep(2);
    balanceRow->addWidget(bl);
    balanceRow->addWidget(balanceSlider, 1);
    col->addLayout(balanceRow);
    // When setBalance is set, the position goes only there and the model is not called.
    connect(balanceSlider, &QSlider::valueChanged, this, [this](int v) {
        if (setBalance)
            setBalance(v);
        else
            model_.setBalancePosition(v);
    });
    // The off panel and the presets tab follow the box right away, without waiting for a model
    // signal.
    connect(equalizerOnBox, &QCheckBox::toggled, this, [this](bool on) {
        model_.setEqualizerOn(on);
        refreshStatus();
    });
    return page;
}

// The effects page holds its own nested notebook with the pages "effectplay", "plugin" and
// "loudness", found by those names in showEffectsTab.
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
    effectsPlayTab = tabButton(strip, "SpeedButton3");
    pluginTab = tabButton(strip, "SpeedButton4");
    loudnessTab = tabButton(strip, "SpeedButtonLoudness");
    tabs->addWidget(effectsPlayTab);
    tabs->addWidget(pluginTab);
    tabs->addWidget(loudnessTab);
    tabs->addStretch(1);
    col->addWidget(strip);
    efNotebook_ = new QStackedWidget(page);
    efNotebook_->setObjectName(QStringLiteral("NotebookEF"));
    col->addWidget(efNotebook_, 1);
    connect(effectsPlayTab, &QToolButton::clicked, this,
            [this] { showEffectsTab(QStringLiteral("effectplay")); });
    connect(pluginTab, &QToolButton::clicked, this,
            [this] { showEffectsTab(QStringLiteral("plugin")); });
    connect(loudnessTab, &QToolButton::clicked, this,
            [this] { showEffectsTab(QStringLiteral("loudness")); });
    // Filled by the loudness controls (player/loudness_control), which own its settings.
    loudnessPage = new QWidget;
    addNotebookPage(efNotebook_, QStringLiteral("loudness"), loudnessPage);

    auto* play = new QWidget;
    auto* pc = new QVBoxLayout(play);
    pc->setContentsMargins(0, 8, 0, 0);
    pc->setSpacing(6);
    // Creates one check box and level slider pair bound to effect e. The slider's range comes from
    // the model for that effect. The returned pair is unpacked with std::tie into the public
    // members.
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
    std::tie(flangerBox, flangerLevel) =
        effect("CheckBox2", 37, "TrackBar134", SoundEffect::Flanger);
    std::tie(echoBox, echoLevel) = effect("CheckBox3", 38, "TrackBar132", SoundEffect::Echo);
    std::tie(reverbBox, reverbLevel) = effect("CheckBox4", 39, "TrackBar131", SoundEffect::Reverb);
    pc->addStretch(1);
    addNotebookPage(efNotebook_, QStringLiteral("effectplay"), play);

    auto* plugin = new QWidget;
    auto* plc = new QVBoxLayout(plugin);
    plc->setContentsMargins(0, 8, 0, 0);
    dspPluginList = new QListWidget(plugin);
    dspPluginList->setObjectName(QStringLiteral("ListBox3"));
    plc->addWidget(dspPluginList, 1);
    auto* buttons = new QHBoxLayout;
    startPluginButton = new QToolButton(plugin);
    startPluginButton->setObjectName(QStringLiteral("SpeedButton25"));
    caption(startPluginButton, 97);
    stopPluginButton = new QToolButton(plugin);
    stopPluginButton->setObjectName(QStringLiteral("SpeedButton26"));
    caption(stopPluginButton, 98);
    // Only one of the start and stop buttons shows at a time; syncFromModel swaps them according
    // to dspRunning.
    stopPluginButton->hide();
    buttons->addWidget(startPluginButton);
    buttons->addWidget(stopPluginButton);
    buttons->addStretch(1);
    plc->addLayout(buttons);
    addNotebookPage(efNotebook_, QStringLiteral("plugin"), plugin);
    // Starts the plug-in named by the current list item; nothing happens when no item is current.
    connect(startPluginButton, &QToolButton::clicked, this, [this] {
        const QListWidgetItem* item = dspPluginList->currentItem();
        if (item)
            model_.dspStart(item->text());
    });
    connect(stopPluginButton, &QToolButton::clicked, this, [this] { model_.dspStop(); });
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
    presetNameEdit = new QLineEdit(page);
    presetNameEdit->setObjectName(QStringLiteral("Edit3"));
    savePresetButton = new QPushButton(page);
    savePresetButton->setObjectName(QStringLiteral("Button14"));
    caption(savePresetButton, 42);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(presetNameEdit, 1);
    saveRow->addWidget(savePresetButton);
    presetList = new QListWidget(page);
    presetList->setObjectName(QStringLiteral("listmyEQ"));
    resetButton = new QPushButton(page);
    resetButton->setObjectName(QStringLiteral("Button13"));
    caption(resetButton, 35);
    col->addWidget(nameLabel);
    col->addLayout(saveRow);
    col->addWidget(presetList, 1);
    col->addWidget(resetButton, 0, Qt::AlignLeft);
    // Surrounding spaces are trimmed from the name, and a name that is empty after trimming saves
    // nothing.
    connect(savePresetButton, &QPushButton::clicked, this, [this] {
        const QString name = presetNameEdit->text().trimmed();
        if (!name.isEmpty())
            model_.savePreset(name);
    });
    connect(presetList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { model_.loadPreset(item->text()); });
    // The balance is set to 0 through the slider, so its valueChanged handler passes the new
    // position on, either through setBalance or to the model.
    connect(resetButton, &QPushButton::clicked, this, [this] {
        balanceSlider->setValue(0);
        model_.resetSliders();
    });
    return page;
}

// Switches the notebook by page name, then restyles all three tab buttons. The chosen one is
// checked, 123 px wide and captioned; the others are 45 px wide and show a bullet. The tooltip
// always carries the full caption, so narrow tabs stay named. An unknown name switches no page and
// leaves all three tabs unchecked and narrow.
void EqualizerPage::showTab(const QString& page) {
    if (auto* nb = qobject_cast<QStackedWidget*>(notebook_)) {
        if (QWidget* w = notebookPage(nb, page))
            nb->setCurrentWidget(w);
    }
    const std::pair<QToolButton*, int> tabs[] = {
        {bandsTab, 33}, {effectsTab, 36}, {presetsTab, 40}};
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
    const bool loudness = page == u"loudness";
    const bool play = page == u"effectplay";
    // The plug-in tab is the fallback: any name other than "loudness" or "effectplay" marks it
    // chosen, widens it and refreshes the DSP list.
    const bool plugin = !play && !loudness;
    const QString bullet(QChar(0x2022));
    effectsPlayTab->setChecked(play);
    pluginTab->setChecked(plugin);
    loudnessTab->setChecked(loudness);
    // Three tabs share the narrow panel: the chosen one named, the others a bullet.
    effectsPlayTab->setFixedWidth(play ? 150 : 32);
    pluginTab->setFixedWidth(plugin ? 150 : 32);
    loudnessTab->setFixedWidth(loudness ? 150 : 32);
    effectsPlayTab->setText(play ? itext(8) : bullet);
    pluginTab->setText(plugin ? itext(9) : bullet);
    loudnessTab->setText(loudness ? itext(760) : bullet);
    if (plugin)
        model_.refreshDspList();
}

// Writes only when the state differs. The off panel is visible exactly while the box is unchecked,
// and the presets tab is enabled exactly while it is checked.
void EqualizerPage::refreshStatus() {
    const bool on = equalizerOnBox->isChecked();
    if (equalizerOffPanel->isHidden() != on)
        equalizerOffPanel->setVisible(!on);
    if (presetsTab->isEnabled() != on)
        presetsTab->setEnabled(on);
}

void EqualizerPage::syncFromModel() {
    for (int i = 0; i < EqualizerModel::kBands; ++i) {
        QSlider* s = bars[static_cast<size_t>(i)];
        const int v = model_.bar(i);
        // Values are written only when they differ, and under a signal blocker, so the
        // valueChanged handlers never send the same value back to the model.
        if (s->value() != v) {
            QSignalBlocker block(s);
            s->setValue(v);
        }
        // The slider's value is the negated gain: value −15 shows "+15" and value 5 shows "-5".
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
    box(equalizerOnBox, model_.equalizerOn());
    box(flangerBox, model_.effectOn(SoundEffect::Flanger));
    box(echoBox, model_.effectOn(SoundEffect::Echo));
    box(reverbBox, model_.effectOn(SoundEffect::Reverb));
    slider(flangerLevel, model_.level(SoundEffect::Flanger));
    slider(echoLevel, model_.level(SoundEffect::Echo));
    slider(reverbLevel, model_.level(SoundEffect::Reverb));
    // The balance reads from balancePosition when it is set, and from the model otherwise.
    slider(balanceSlider, balancePosition ? balancePosition() : model_.balancePosition());
    const QStringList presets = model_.presetNames();
    QStringList shown;
    for (int i = 0; i < presetList->count(); ++i)
        shown.append(presetList->item(i)->text());
    // A list is rebuilt only when its names differ in content or order; a rebuild clears the
    // list's current item and selection.
    if (shown != presets) {
        presetList->clear();
        presetList->addItems(presets);
    }
    const QStringList dsp = model_.dspNames();
    QStringList dspShown;
    for (int i = 0; i < dspPluginList->count(); ++i)
        dspShown.append(dspPluginList->item(i)->text());
    if (dspShown != dsp) {
        dspPluginList->clear();
        dspPluginList->addItems(dsp);
    }
    startPluginButton->setVisible(!model_.dspRunning());
    stopPluginButton->setVisible(model_.dspRunning());
    // This runs last because the on box was changed with its signals blocked, so its toggled
    // handler did not refresh the panel and the presets tab.
    refreshStatus();
}

} // namespace korvex
