/*
 * Builds a PlaylistDialogs whose functions open real Qt message boxes, choosers and a text prompt
 * over one window. Each lambda captures the same guarded pointer to that window.
 */
#include "pages/playlists/playlist_dialogs.h"
#include "ui/plain_text.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace korvex {

PlaylistDialogs PlaylistDialogs::forWindow(QWidget* window) {
    // The window may go before a queued question; a gone parent shows the box on its own.
    const QPointer<QWidget> parent(window);
    PlaylistDialogs d;
    d.message = [parent](const QString& caption, const QString& text) {
        plainMessage(parent, QMessageBox::Information, caption, text);
    };
    d.confirm = [parent](const QString& caption, const QString& question) {
        return plainMessage(parent, QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    d.chooseFolder = [parent](const QString& caption) { return QFileDialog::getExistingDirectory(parent, caption); };
    d.chooseFiles = [parent](const QString& caption, const QString& filter, bool many) {
        if (many)
            return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
        const QString one = QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        // A cancelled single-file chooser gives an empty string. It is turned into an empty list
        // so that both modes report a cancel the same way.
        return one.isEmpty() ? QStringList() : QStringList{one};
    };
    d.askText = [parent](const QString& prompt) {
        // Trimming means a cancelled prompt and one holding only spaces both come back empty.
        return QInputDialog::getText(parent, QStringLiteral("Korvex"), prompt).trimmed();
    };
    return d;
}

} // namespace korvex
