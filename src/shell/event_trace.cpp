/*
 * Appends one line per event to the file named by KORVEX_EVENT_LOG, and logs nothing when the
 * variable is unset or the file cannot be opened. The file is opened on the first call and stays
 * open for the life of the process. firstPaint attaches a one-shot watcher to a widget that
 * records when the widget first painted a non-null detail.
 */
#include "shell/event_trace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace korvex::trace {
namespace {
QFile* logFile() {
    // The variable is read once; setting it after the first call has no effect.
    static QFile* file = [] () -> QFile* {
        const QString path = qEnvironmentVariable("KORVEX_EVENT_LOG");
        if (path.isEmpty())
            return nullptr;
        auto* f = new QFile(path);
        if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            delete f;
            return nullptr;
        }
        return f;
    }();
    return file;
}

class PaintWatch : public QObject {
public:
    // Parented to the widget, so the watcher goes away with it if the detail never turns non-null.
    PaintWatch(QWidget* widget, QString name, std::function<QString()> detail)
        : QObject(widget), name_(std::move(name)), detail_(std::move(detail)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint || done_)
            return false;
        QString detail = detail_();
        // A null detail means the content is not there yet; the watcher keeps waiting for the next
        // paint.
        if (detail.isNull())
            return false;
        done_ = true;
        watched->removeEventFilter(this);
        // The filter sees the paint before it happens: the line is written once it is done.
        QTimer::singleShot(0, this, [this, detail = std::move(detail)] {
            trace::event(name_ + QStringLiteral(" painted ") + detail + QStringLiteral(" at ") +
                  QString::number(QDateTime::currentMSecsSinceEpoch()));
            deleteLater();
        });
        return false;
    }

private:
    QString name_;
    std::function<QString()> detail_;
    bool done_ = false;
};
} // namespace

bool enabled() {
    return logFile() != nullptr;
}

void event(const QString& text) {
    QFile* f = logFile();
    if (!f)
        return;
    // One write per line so that two processes appending to the same file do not interleave.
    const QByteArray line = QByteArray::number(QCoreApplication::applicationPid()) + ' '
                            + text.toUtf8().replace('\n', ' ') + '\n';
    f->write(line);
    f->flush();
}

void firstPaint(QWidget* widget, const QString& name, std::function<QString()> detail) {
    // A null widget or an empty detail function is ignored.
    if (!enabled() || !widget || !detail)
        return;
    new PaintWatch(widget, name, std::move(detail));
}

} // namespace korvex::trace
