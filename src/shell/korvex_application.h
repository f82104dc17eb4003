// The application object: every event handler runs inside notify, so an exception escaping
// a handler is caught here, handed to the installed catcher and dropped; the program goes on.
#pragma once
#include <QApplication>
#include <functional>

namespace korvex {

class KorvexApplication : public QApplication {
    Q_OBJECT
public:
    // Receives the object whose handler failed and the exception's text.
    using ExceptionHandler = std::function<void(QObject* receiver, const QString& what)>;

    KorvexApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The application's exception event; an empty handler clears it. Without one, the
    // exception is still dropped, with a log line.
    static void setExceptionHandler(ExceptionHandler handler);
    static bool hasExceptionHandler();

private:
    static void handle(QObject* receiver, const QString& what);
};

} // namespace korvex
