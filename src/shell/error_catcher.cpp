/*
 * Handles exceptions reported by the application while enabled: each exception stores a report
 * base name built from the program, the active window and the current time, then writes a BMP
 * screenshot of the active window and a short text report into the current folder, each when
 * turned on. setEnabled installs or removes the application-wide handler, and the clock can be
 * replaced so that names come out the same each time.
 */
#include "shell/error_catcher.h"

#include "core/text_file.h"
#include "shell/korvex_application.h"
#include "shell/log.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QPixmap>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

namespace korvex {

ErrorCatcher::ErrorCatcher(QObject* owner) : QObject(owner), clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("gsCatcher1"));
}

// Clears the handler so the application stops calling into this object after it is destroyed.
ErrorCatcher::~ErrorCatcher() {
    KorvexApplication::setExceptionHandler({});
}

void ErrorCatcher::setEnabled(bool on) {
    FEnabled = on;
    if (on)
        KorvexApplication::setExceptionHandler(
            [this](QObject* sender, const QString& what) { Catcher(sender, what); });
    else
        KorvexApplication::setExceptionHandler({});
}

// Falls back from the password database to $USER and then to "n/a".
QString ErrorCatcher::UserName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString env = qEnvironmentVariable("USER");
    return env.isEmpty() ? QStringLiteral("n/a") : env;
}

QString ErrorCatcher::ComputerName() {
    const QString name = QHostInfo::localHostName();
    return name.isEmpty() ? QStringLiteral("n/a") : name;
}

void ErrorCatcher::Catcher(QObject* /*sender*/, const QString& /*what*/) {
    const QWidget* active = QApplication::activeWindow();
    // Built as "<program>_<window name>_ddMMyyyy_hhmmss_debug"; with no active window the name
    // part is empty, giving two underscores in a row.
    FReportBase = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QLatin1Char('_')
                  + (active ? active->objectName() : QString())
                  + clock_().toString(QStringLiteral("_ddMMyyyy_hhmmss")) + QStringLiteral("_debug");
    if (FGenerateScreenshot)
        DoGenerateScreenshot();
    if (FCollectInfo)
        DoCollectInfo();
}

void ErrorCatcher::DoGenerateScreenshot() {
    QWidget* active = QApplication::activeWindow();
    if (!active || FJPEGScreenshot)
        return; // the JPEG form was never written
    // Relative to the current working folder, not to the program folder.
    const QString file = QDir::current().filePath(FReportBase + QStringLiteral(".bmp"));
    if (!active->grab().toImage().save(file, "BMP"))
        qCWarning(lcShell) << "error report: cannot write" << file;
}

void ErrorCatcher::DoCollectInfo() {
    const QStringList lines = {
        QStringLiteral("--- This report is created by automated reporting system."),
        QStringLiteral("Computer name is: [") + ComputerName() + QLatin1Char(']'),
        QStringLiteral("User name is: [") + UserName() + QLatin1Char(']'),
        QStringLiteral("--- End of report ---------------------------------------"),
    };
    const QString file = QDir::current().filePath(FReportBase + QStringLiteral(".txt"));
    if (!writeTextFile(file, lines, TextEncoding::Utf8))
        qCWarning(lcShell) << "error report: cannot write" << file;
}

} // namespace korvex
