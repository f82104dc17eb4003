#include "shell/korvex_application.h"

#include "shell/log.h"

#include <exception>

namespace korvex {
namespace {
KorvexApplication::ExceptionHandler& installed() {
    static KorvexApplication::ExceptionHandler handler;
    return handler;
}
} // namespace

KorvexApplication::KorvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KorvexApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handle(receiver, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        handle(receiver, QStringLiteral("unknown exception"));
    }
    return false;
}

void KorvexApplication::setExceptionHandler(ExceptionHandler handler) {
    installed() = std::move(handler);
}

bool KorvexApplication::hasExceptionHandler() {
    return static_cast<bool>(installed());
}

void KorvexApplication::handle(QObject* receiver, const QString& what) {
    // The text is the exception's own message; handlers never put secrets into exceptions.
    qCWarning(lcShell).noquote() << "handler of" << (receiver ? receiver->objectName() : QString())
                                 << "ended by an exception:" << what.left(300);
    if (installed()) {
        // A catcher that throws itself must not take the program down.
        try {
            installed()(receiver, what);
        } catch (...) {
            qCWarning(lcShell) << "the exception catcher failed";
        }
    }
}

} // namespace korvex
