#include "core/platform/taskbar_progress.h"

#include <QDBusMessage>

#include <algorithm>
#include <cmath>

namespace korvex {
namespace {

// A thousandth is below one pixel of any dock's bar: finer steps would only cost bus traffic.
constexpr double kStep = 0.001;

} // namespace

TaskbarProgress::TaskbarProgress(const QString& desktopFileId, const QDBusConnection& bus)
    : bus_(bus), appUri_(QStringLiteral("application://") + desktopFileId) {}

QString TaskbarProgress::objectPath() { return QStringLiteral("/com/canonical/unity/launcherentry/korvex"); }

void TaskbarProgress::setProgress(double fraction) {
    if (!std::isfinite(fraction))
        fraction = 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (visible_ && std::abs(fraction - progress_) < kStep)
        return;
    progress_ = fraction;
    visible_ = true;
    QVariantMap props;
    props.insert(QStringLiteral("progress"), fraction);
    props.insert(QStringLiteral("progress-visible"), true);
    send(props);
}

void TaskbarProgress::clear() {
    // The first clear is sent too: a dock may still show the bar of a previous run.
    if (!visible_ && everSent_)
        return;
    visible_ = false;
    progress_ = 0.0;
    QVariantMap props;
    props.insert(QStringLiteral("progress"), 0.0);
    props.insert(QStringLiteral("progress-visible"), false);
    send(props);
}

void TaskbarProgress::send(const QVariantMap& properties) {
    everSent_ = true;
    if (!bus_.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    signal << appUri_ << properties;
    bus_.send(signal);
}

} // namespace korvex
