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

    QLabel* aboutText = nullptr;          // `Label186`: texts 162 + version + 163
    QLabel* updateLink = nullptr;         // `Label137`: only with an updater to start
    QComboBox* webSearchChoice = nullptr; // `ComboBox4`
    QLabel* firstStartLink = nullptr;     // `Label136`: the first-start assistant

private:
    ProgramSettings& settings_;
    QUrl helpPage_;
};

// The version the about page names.
QString programVersion();

} // namespace korvex
