// UI thread only.
#include "pages/video/vis_page.h"

#include "core/lang/interface_texts.h"
#include "core/program_folder.h"
#include "pages/video/log.h"
#include "ui/navigator.h"
#include "ui/notebook_pages.h"
#include "ui/ui_names.h"
#include "visual/plugin_visualisation.h"

#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QStackedWidget>

#include <stdexcept>

namespace korvex {
namespace {

// Folder under the program folder holding the bundled visualisations; each name listed from it
// maps to its file path there.
const QString kVisFolder = QStringLiteral("zunosys/vis");
constexpr int kDrawInterval = 30;  // ms between frames, as the host was made for

} // namespace

// Returns the fixed system preset folder only when it exists as a directory, otherwise an empty
// string, which fillList reads as having no system presets.
QString systemPresetFolder() {
    const QString folder = QStringLiteral("/usr/share/projectM/presets");
    return QFileInfo(folder).isDir() ? folder : QString();
}

VisPage::VisPage(VideoFrame frame, Navigator& nav, PlayerCore& core, QObject* parent)
    : QObject(parent), f_(std::move(frame)), nav_(nav), core_(core) {
    QWidget* page = notebookPage(f_.main, names::mainPage::vis);
    if (!page && f_.main)
        page = addNotebookPage(f_.main, names::mainPage::vis, new QWidget);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    drawArea_ = new QWidget(page);
    drawArea_->setObjectName(QStringLiteral("Panel28"));
    presetList_ = new QListWidget(page);
    presetList_->setObjectName(QStringLiteral("ListBoxVIS"));
    presetList_->setFixedWidth(230);
    layout->addWidget(drawArea_, 1);
    layout->addWidget(presetList_);

    host_ = new PluginVisualisation(f_.visSource, drawArea_, kDrawInterval, this);
    // Bundled visualisations are mapped and listed first; fillList later skips system presets
    // whose name is already mapped, so on a duplicate name the bundled file is used.
    for (const QString& name : listVisPlugins(ProgramFolder::file(kVisFolder))) {
        paths_.insert(name, ProgramFolder::file(kVisFolder + u'/' + name));
        presetList_->addItem(name);
    }
    connect(presetList_, &QListWidget::currentRowChanged, this, &VisPage::choose);
    drawArea_->installEventFilter(this);

    // A resize re-creates the preset at the new size once the size has settled.
    recreate_.setSingleShot(true);
    // Each window Resize restarts this single-shot timer, so a drag-resize reloads the preset
    // once, 150 ms after the last resize, and only while the vis page shows and the host is
    // started.
    recreate_.setInterval(150);
    connect(&recreate_, &QTimer::timeout, this, [this] {
        if (activeNotebookPage(f_.main) != names::mainPage::vis || !host_->started())
            return;
        host_->StopDraw();
        loadChosen();
        host_->StartDraw();
    });
    if (f_.window)
        f_.window->installEventFilter(this);
    // Leaving the page stops the drawing.
    if (f_.main)
        connect(f_.main, &QStackedWidget::currentChanged, this, [this] {
            if (activeNotebookPage(f_.main) != names::mainPage::vis)
                stopDraw();
        });
    // Each audio item starts with the chosen preset; a changed choice is loaded then.
    connect(&core_, &PlayerCore::itemStarted, this, [this] {
        // A video item stops the drawing; an audio item reloads only when the host is started and
        // its plugin path differs from the path of the current setting.
        if (core_.snapshot().kind != ItemKind::Audio) {
            stopDraw();
            return;
        }
        if (host_->started() && host_->plugin() != pathOf(f_.visSetting ? f_.visSetting() : QString()))
            loadChosen();
    });
    // A right-click on the vis page toggles the preset list's visibility.
    nav_.setContextMenu(names::mainPage::vis.toString(), [this](const QPoint&) {
        presetList_->setVisible(presetList_->isHidden());
    });
}

VisPage::~VisPage() {
    if (f_.window)
        f_.window->removeEventFilter(this);
}

// The system folder is scanned at most once per page; the flag is set before the folder check, so
// a missing folder is not looked for again. Subfolders are searched, names are sorted without
// regard to case, and the list's signals are blocked while adding, so the adding does not call
// choose.
void VisPage::fillList() {
    if (systemListed_)
        return;
    systemListed_ = true;
    const QString system = systemPresetFolder();
    if (system.isEmpty())
        return;
    QStringList names;
    QDirIterator it(system, {QStringLiteral("*.milk")}, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (paths_.contains(name))
            continue;
        paths_.insert(name, path);
        names.append(name);
    }
    names.sort(Qt::CaseInsensitive);
    const QSignalBlocker quiet(presetList_);
    presetList_->addItems(names);
}

// An empty name gives an empty path; a name not in the map falls back to its path in the bundled
// folder.
QString VisPage::pathOf(const QString& name) const {
    if (name.isEmpty())
        return {};
    return paths_.value(name, ProgramFolder::file(kVisFolder + u'/' + name));
}

bool VisPage::audioPlays() const {
    const PlayerSnapshot& s = core_.snapshot();
    return s.state == PlayState::Playing && s.kind == ItemKind::Audio;
}

// With no setting, the first list row becomes the setting; when that still leaves no name (empty
// list or no setter), a notice is shown and false is returned.
bool VisPage::loadChosen() {
    const QString name = f_.visSetting ? f_.visSetting() : QString();
    if (name.isEmpty() && presetList_->count() > 0 && f_.setVisSetting)
        f_.setVisSetting(presetList_->item(0)->text());
    const QString chosen = f_.visSetting ? f_.visSetting() : QString();
    if (chosen.isEmpty()) {
        core_.showNotice(itext(587));
        return false;
    }
    try {
        host_->setPlugin(pathOf(chosen));
    } catch (const std::runtime_error& e) {
        // The previous preset is already gone: the panel stays dark and the user is told.
        qCWarning(lcVideo) << e.what() << chosen;
        core_.showNotice(itext(586) + QStringLiteral(": ") + chosen);
        return false;
    }
    return true;
}

// Row -1 (no current row) is ignored; any other row is stored as the setting and loaded even when
// the vis page is not showing.
void VisPage::choose(int row) {
    if (row < 0)
        return;
    const QString name = presetList_->item(row)->text();
    if (f_.setVisSetting)
        f_.setVisSetting(name);
    loadChosen();
}

// The side panel is closed and back disabled even when nothing more happens; the rest runs only
// when the vis page is not already current and audio is playing.
void VisPage::showVisualisation() {
    nav_.closeSidePanel();
    nav_.setBackAvailable(false);
    if (activeNotebookPage(f_.main) == names::mainPage::vis || !audioPlays())
        return;
    // From the slideshow page, the page remembered before it is restored first, so the page
    // remembered next is never the show.
    if (activeNotebookPage(f_.main) == names::mainPage::show) {
        selectNotebookPage(f_.main, nav_.rememberedPage());
        nav_.setHeaderTitle(nav_.rememberedTitle());
    }
    nav_.rememberPage(activeNotebookPage(f_.main), nav_.headerTitle());
    nav_.setHeaderTitle(itext(248));
    fillList();
    host_->StartDraw();
    selectNotebookPage(f_.main, names::mainPage::vis);
    loadChosen();
    const QString chosen = f_.visSetting ? f_.visSetting() : QString();
    const auto found = presetList_->findItems(chosen, Qt::MatchExactly);
    // The loaded preset's row is selected with signals blocked, so choose does not load it a
    // second time.
    if (!found.isEmpty()) {
        const QSignalBlocker quiet(presetList_);
        presetList_->setCurrentItem(found.first());
    }
}

void VisPage::stopDraw() {
    if (host_->isDrawing() || host_->started())
        host_->StopDraw();
}

// A double-click on the draw area switches the host to full screen only while it is started.
bool VisPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == f_.window && event->type() == QEvent::Resize)
        recreate_.start();
    if (watched == drawArea_ && event->type() == QEvent::MouseButtonDblClick && host_->started())
        host_->setFullscreen(true);
    return QObject::eventFilter(watched, event);
}

} // namespace korvex
