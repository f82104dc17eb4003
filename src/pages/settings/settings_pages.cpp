/*
 * Creates the looks and the settings pages over the program settings, each object once and with
 * this object as its Qt parent. loadLook builds the Looks and the DesktopAccent on its first call
 * and reloads and restarts them on every call. installPages needs the looks, so it calls loadLook
 * itself when that has not yet happened, then builds each page whose frame part is present. A
 * small event filter makes the help label open a sibling program.
 */
#include "pages/settings/settings_pages.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "pages/settings/about_file_pages.h"
#include "pages/settings/look_pages.h"
#include "pages/settings/sibling_programs.h"
#include "ui/looks/desktop_accent.h"
#include "ui/looks/looks.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>

namespace korvex {
namespace {

// Opens the sibling on a mouse release over the label; it is parented to the label, so it is
// deleted with it.
class ClickToOpen : public QObject {
public:
    ClickToOpen(QLabel* label, QString sibling, QUrl help)
        : QObject(label), sibling_(std::move(sibling)), help_(std::move(help)) {
        label->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            openSibling(sibling_, help_);
        // The release still reaches the label, since the base filter does not consume the event.
        return QObject::eventFilter(watched, event);
    }

private:
    QString sibling_;
    QUrl help_;
};

} // namespace

SettingsPages::SettingsPages(ProgramSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {}

void SettingsPages::loadLook() {
    if (!looks_) {
        looks_ = new Looks(settings_.fon, settings_.parmetr, this);
        desktop_ = new DesktopAccent(QDBusConnection::sessionBus(), this);
        // The connection is made only once, with the objects; from then on, accent changes from
        // the desktop reach the looks.
        connect(desktop_, &DesktopAccent::accentChanged, looks_, &Looks::setDesktopAccent);
    }
    // Reloaded on each call, even when the objects already existed.
    looks_->load();
    desktop_->start();
}

void SettingsPages::installPages(const SettingsFrame& frame, QWidget* vkMenu, const QUrl& helpPage) {
    if (!looks_)
        loadLook();
    // Each page is built once and only when its frame part exists, so a later call can add a part
    // that was null before.
    if (frame.personal && !lookPages_)
        lookPages_ = new LookPages(frame.personal, settings_, *looks_, this);
    if (frame.settings && !aboutFile_)
        aboutFile_ = new AboutFilePages(frame.settings, settings_, helpPage, frame.checkForUpdates, this);
    if (vkMenu && !helpLink_) {
        helpLink_ = new QLabel(itext(357), vkMenu);
        helpLink_->setObjectName(QStringLiteral("Label135"));
        helpLink_->setTextFormat(Qt::PlainText);
        helpLink_->setCursor(Qt::PointingHandCursor);
        helpLink_->setProperty("muted", true);
        helpLink_->setContentsMargins(14, 8, 14, 8);
        new ClickToOpen(helpLink_, QStringLiteral("help.exe"), helpPage);
        // The link is placed only when the VK page has a box layout; otherwise it stays an
        // unplaced child of that page.
        if (auto* box = qobject_cast<QBoxLayout*>(vkMenu->layout()))
            box->addWidget(helpLink_);
    }
}

} // namespace korvex
