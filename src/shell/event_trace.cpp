#include "shell/event_trace.h"

#include <QCoreApplication>
#include <QFile>

namespace korvex::trace {
namespace {
QFile* logFile() {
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

} // namespace korvex::trace
