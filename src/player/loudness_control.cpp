/*
 * Keeps the loudness settings, applies them to a ShapedStreamPlayer and builds the panel that
 * edits them. The settings load from an ini file in the program folder at construction. Every
 * edit, whether from the panel or a direct call, goes through setSettings, which applies, saves,
 * refreshes the controls and starts or stops analysis. The player asks for each file's gain
 * through a hook installed here, which reads the LoudnessScan's measurement store. Analysis
 * requests made while analysis is off are kept and run once it is switched on. Tag writing runs on
 * a worker thread, one batch at a time.
 */
#include "player/loudness_control.h"

#include "core/ini_file.h"
#include "core/lang/interface_texts.h"
#include "engine/shaped_stream_player.h"
#include "library/loudness_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace korvex {
namespace {

// All keys live in this one section.
const QString kSection = QStringLiteral("Loudness");

// Missing or unparsable values give the default, and parsed ones are clamped: a Target of -40
// reads as -30.
double doubleValue(const IniFile& ini, const char* key, double def, double lo, double hi) {
    bool ok = false;
    const double v = ini.value(kSection, QString::fromLatin1(key)).toDouble(&ok);
    return ok ? std::clamp(v, lo, hi) : def;
}

} // namespace

LoudnessSettings LoudnessSettings::load(const QString& path) {
    LoudnessSettings s;
    IniFile ini;
    if (!ini.load(path))
        return s;
    // The mode is stored as an integer and clamped to 0..3, so a stored 7 reads as 3.
    s.normalize.mode = static_cast<audio::NormalizeMode>(
        std::clamp(ini.intValue(kSection, QStringLiteral("Mode"), 0), 0, 3));
    s.normalize.targetLufs = doubleValue(ini, "Target", -18.0, -30.0, -5.0);
    s.normalize.preampDb = doubleValue(ini, "Preamp", 0.0, -15.0, 15.0);
    // A flag reads as on for any nonzero integer, and a missing key gives the default shown.
    s.normalize.preventClipping = ini.intValue(kSection, QStringLiteral("PreventClipping"), 1) != 0;
    s.radioLeveller = ini.intValue(kSection, QStringLiteral("RadioLeveller"), 0) != 0;
    s.analyse = ini.intValue(kSection, QStringLiteral("Analyse"), 1) != 0;
    return s;
}

bool LoudnessSettings::save(const QString& path) const {
    // Starts from an empty IniFile, so only these six keys are written; the two numbers keep one
    // decimal.
    IniFile ini;
    ini.setValue(kSection, QStringLiteral("Mode"), QString::number(static_cast<int>(normalize.mode)));
    ini.setValue(kSection, QStringLiteral("Target"), QString::number(normalize.targetLufs, 'f', 1));
    ini.setValue(kSection, QStringLiteral("Preamp"), QString::number(normalize.preampDb, 'f', 1));
    ini.setValue(kSection, QStringLiteral("PreventClipping"), normalize.preventClipping ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(kSection, QStringLiteral("RadioLeveller"), radioLeveller ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(kSection, QStringLiteral("Analyse"), analyse ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.save(path);
}

// settingsPath_ must be built before settings_ loads from it, which the members' declaration order
// ensures.
LoudnessControl::LoudnessControl(ShapedStreamPlayer& player, const QString& programFolder, QObject* parent)
    : QObject(parent),
      player_(&player),
      settingsPath_(QDir(programFolder).filePath(LoudnessSettings::fileName())),
      settings_(LoudnessSettings::load(settingsPath_)),
      scan_(QDir(programFolder).filePath(LoudnessStore::fileName())) {
    // Before each lookup, the player is told whether this file plays as part of its album in
    // order. An empty albumInOrder means never.
    player.gainLookup = [this](const QString& path) {
        player_->setAlbumInOrder(albumInOrder && albumInOrder(path));
        return gainForFile(path, &scan_.store());
    };
    // Progress is shown only once the panel has built its label.
    connect(&scan_, &LoudnessScan::progressChanged, this, [this](const LoudnessProgress& p) {
        if (analysisLabel)
            analysisLabel->setText(progressText(p));
    });
    // The loaded settings reach the player at once, before any panel exists.
    apply();
}

LoudnessControl::~LoudnessControl() {
    // The hook captures this, so it is removed here unless the player has already gone.
    if (player_)
        player_->gainLookup = nullptr;
}

QString LoudnessControl::progressText(const LoudnessProgress& p) {
    // An empty line means nothing has been counted yet. While running, the line shows done against
    // total, for example 40 and 200; afterwards it shows how many files were measured.
    if (p.total == 0)
        return QString();
    if (p.running)
        return itext(771) + QString::number(p.done) + itext(772) + QString::number(p.total);
    return itext(773) + QString::number(p.measured) + itext(774);
}

void LoudnessControl::apply() {
    if (!player_)
        return;
    player_->setNormalizeSettings(settings_.normalize);
    player_->setLevellerEnabled(settings_.radioLeveller);
}

void LoudnessControl::setSettings(const LoudnessSettings& settings) {
    // This is true only when analysis goes from off to on, not when it was already on.
    const bool analysisOn = settings.analyse && !settings_.analyse;
    settings_ = settings;
    apply();
    // The file is rewritten on every change, including each spin box step made in the panel.
    settings_.save(settingsPath_);
    syncControls();
    // Switching analysis off stops a running scan. Switching it on resumes the last request, and a
    // library list request takes priority over a file list.
    if (!settings_.analyse)
        scan_.stop();
    else if (analysisOn && !pendingList_.isEmpty())
        analyseLibraryList(pendingList_);
    else if (analysisOn && !pending_.isEmpty())
        analyse(pending_);
    Q_EMIT settingsChanged();
}

void LoudnessControl::analyse(const QStringList& files) {
    // The request is remembered even while analysis is off and replaces any library list request,
    // so setSettings can run it later.
    pending_ = files;
    pendingList_.clear();
    if (settings_.analyse && !files.isEmpty())
        scan_.start(files);
}

void LoudnessControl::analyseLibraryList(const QString& mediaListPath) {
    // It likewise replaces any pending file list, so only one kind of request waits at a time.
    pendingList_ = mediaListPath;
    pending_.clear();
    if (settings_.analyse)
        scan_.startFromLibraryList(mediaListPath);
}

bool LoudnessControl::writeTags(const QStringList& files) {
    // A batch that is still running, or an empty list, refuses the request.
    if (writing_ || files.isEmpty())
        return false;
    writing_ = true;
    auto* watcher = new QFutureWatcher<ReplayGainWriteResult>(this);
    // The watcher is parented to this object and deleted after reporting. writing_ is cleared
    // before tagsWritten, so a handler can start the next batch.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        writing_ = false;
        const ReplayGainWriteResult result = watcher->result();
        watcher->deleteLater();
        Q_EMIT tagsWritten(result);
    });
    // The worker gets its own copy of the measurements.
    watcher->setFuture(QtConcurrent::run([files, store = scan_.store()] { return writeReplayGainTags(files, store); }));
    return true;
}

QString LoudnessControl::writeResultText(const ReplayGainWriteResult& r) {
    // Without failures, only the count of written files is shown. Otherwise up to five failed file
    // names are listed: seven failures give five names followed by "...".
    if (r.failed.isEmpty())
        return itext(776) + QString::number(r.written.size());
    QStringList names;
    for (const QString& f : r.failed.mid(0, 5))
        names << QFileInfo(f).fileName();
    if (r.failed.size() > 5)
        names << QStringLiteral("...");
    return itext(777) + names.join(QStringLiteral(", "));
}

void LoudnessControl::buildPanel(QWidget* page) {
    if (!page)
        return;
    // The column becomes the page's own layout.
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(6);
    auto* heading = new QLabel(itext(761), page);
    heading->setObjectName(QStringLiteral("LabelLoudness"));
    col->addWidget(heading);
    // Labels above their controls: the side panel is narrow.
    auto addRow = [&](const QString& text, QWidget* control) {
        auto* label = new QLabel(text, page);
        label->setWordWrap(true);
        col->addWidget(label);
        col->addWidget(control);
    };
    modeBox = new QComboBox(page);
    modeBox->setObjectName(QStringLiteral("ComboBoxLoudness"));
    modeBox->addItems({itext(762), itext(763), itext(764), itext(765)});
    modeBox->setToolTip(itext(765) + QStringLiteral(": ") + itext(764).toLower() + QStringLiteral(" / ") +
                        itext(763).toLower());
    addRow(itext(780), modeBox);
    targetBox = new QDoubleSpinBox(page);
    targetBox->setObjectName(QStringLiteral("SpinLoudnessTarget"));
    targetBox->setRange(-30.0, -5.0);
    targetBox->setDecimals(1);
    targetBox->setSingleStep(0.5);
    addRow(itext(766), targetBox);
    preampBox = new QDoubleSpinBox(page);
    preampBox->setObjectName(QStringLiteral("SpinLoudnessPreamp"));
    preampBox->setRange(-15.0, 15.0);
    preampBox->setDecimals(1);
    preampBox->setSingleStep(0.5);
    addRow(itext(767), preampBox);
    clippingBox = new QCheckBox(itext(768), page);
    clippingBox->setObjectName(QStringLiteral("CheckBoxLoudnessClip"));
    col->addWidget(clippingBox);
    levellerBox = new QCheckBox(itext(769), page);
    levellerBox->setObjectName(QStringLiteral("CheckBoxRadioLeveller"));
    col->addWidget(levellerBox);
    analyseBox = new QCheckBox(itext(770), page);
    analyseBox->setObjectName(QStringLiteral("CheckBoxLoudnessAnalyse"));
    col->addWidget(analyseBox);
    analysisLabel = new QLabel(page);
    analysisLabel->setObjectName(QStringLiteral("LabelLoudnessAnalysis"));
    analysisLabel->setProperty("muted", true);
    analysisLabel->setWordWrap(true);
    col->addWidget(analysisLabel);
    col->addStretch(1);
    // The controls show the current settings before the signals below are connected, so filling
    // them does not write the settings back.
    syncControls();
    analysisLabel->setText(progressText(scan_.progress()));

    // Any edit rebuilds the whole settings from all the controls.
    connect(modeBox, &QComboBox::currentIndexChanged, this, [this] { takeControls(); });
    connect(targetBox, &QDoubleSpinBox::valueChanged, this, [this] { takeControls(); });
    connect(preampBox, &QDoubleSpinBox::valueChanged, this, [this] { takeControls(); });
    for (QCheckBox* box : {clippingBox, levellerBox, analyseBox})
        connect(box, &QCheckBox::toggled, this, [this] { takeControls(); });
}

void LoudnessControl::syncControls() {
    // Before buildPanel there are no controls to update.
    if (!modeBox)
        return;
    // Blocked signals keep these updates from calling takeControls and saving again.
    const QSignalBlocker b1(modeBox), b2(targetBox), b3(preampBox), b4(clippingBox), b5(levellerBox),
        b6(analyseBox);
    modeBox->setCurrentIndex(static_cast<int>(settings_.normalize.mode));
    targetBox->setValue(settings_.normalize.targetLufs);
    preampBox->setValue(settings_.normalize.preampDb);
    clippingBox->setChecked(settings_.normalize.preventClipping);
    levellerBox->setChecked(settings_.radioLeveller);
    analyseBox->setChecked(settings_.analyse);
    // Target, preamp and clipping only matter while normalization is on, so they are disabled when
    // the mode is Off.
    const bool on = settings_.normalize.mode != audio::NormalizeMode::Off;
    targetBox->setEnabled(on);
    preampBox->setEnabled(on);
    clippingBox->setEnabled(on);
}

void LoudnessControl::takeControls() {
    LoudnessSettings s = settings_;
    // An empty combo box reports -1, which the clamp turns into 0.
    s.normalize.mode = static_cast<audio::NormalizeMode>(std::clamp(modeBox->currentIndex(), 0, 3));
    s.normalize.targetLufs = targetBox->value();
    s.normalize.preampDb = preampBox->value();
    s.normalize.preventClipping = clippingBox->isChecked();
    s.radioLeveller = levellerBox->isChecked();
    s.analyse = analyseBox->isChecked();
    setSettings(s);
}

} // namespace korvex
