// The questions the playlist pages ask the user: message boxes, folder and file choosers, a
// name prompt. Each is a function so tests answer them instead of a person.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace korvex {

struct PlaylistDialogs {
    std::function<void(const QString& caption, const QString& text)> message;
    std::function<bool(const QString& caption, const QString& question)> confirm;   // yes / no
    std::function<QString(const QString& caption)> chooseFolder;                   // empty: cancelled
    // One file (`many` false) or several; empty: cancelled.
    std::function<QStringList(const QString& caption, const QString& filter, bool many)> chooseFiles;
    // A line of text; empty: cancelled or nothing typed.
    std::function<QString(const QString& prompt)> askText;

    // Real dialogs over `window`.
    static PlaylistDialogs forWindow(QWidget* window);
};

} // namespace korvex
