// The settings pages "about" (the program and its version) and "file" (the web search the
// song menu uses, and the first-start assistant). UI thread.
#pragma once
#include <QObject>
#include <QUrl>

#include <functional>

class QComboBox;
class QLabel;
class QStackedWidget;

namespace korvex {

class ProgramSettings;

class AboutFilePages : public QObject {
    Q_OBJECT
public:
    AboutFilePages(QStackedWidget* settingsNotebook, ProgramSettings& settings, const QUrl& helpPage,
                   std::function<void()> checkForUpdates = {}, QObject* parent = nullptr);

    QLabel* Label186 = nullptr;    // about: texts 162 + version + 163
    QLabel* Label137 = nullptr;    // about: the update link (only with an updater to start)
    QComboBox* ComboBox4 = nullptr; // web search choice
    QLabel* Label136 = nullptr;    // the first-start assistant

private:
    ProgramSettings& settings_;
    QUrl helpPage_;
};

// The version the about page names.
QString programVersion();

} // namespace korvex
