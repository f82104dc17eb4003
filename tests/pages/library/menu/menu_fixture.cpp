/*
 * Builds the song-menu test setting on top of PagesFixture. The constructor writes five silent WAV
 * files, points the library's folder list at them, reloads the folders, writes a five-line media
 * list and clicks the all-songs button, so each test starts on that list with rows One to Five in
 * file order (Queen: One, Three, Four; Abba: Two, Five). The helpers read and change the shown
 * list through its model and selection model, so they see the same rows the song menu acts on.
 */
#include "menu_fixture.h"

#include "library/library_model.h"
#include "ui/notebook_pages.h"

#include <QAbstractButton>
#include <QItemSelectionModel>

namespace korvex::test {

// The base class gets an empty folder list here; the music folder is written only after its files
// exist.
MenuFixture::MenuFixture(bool allHooks) : PagesFixture(QStringList{}, allHooks) {
    music = folder.file(QStringLiteral("music"));
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        writeWav(song(name));
    folder.write(QStringLiteral("zunosys/findfolder.ini"), music.toUtf8());
    // The pages were installed while the folder list was empty, so the model has to read the
    // folder file again to learn the music folder.
    pages->model().loadFolders();
    writeMediaList({
        entryLine(QStringLiteral("One"), QStringLiteral("Queen"), QStringLiteral("Greatest Hits"), song("a.wav")),
        entryLine(QStringLiteral("Two"), QStringLiteral("Abba"), QStringLiteral("Gold"), song("b.wav")),
        entryLine(QStringLiteral("Three"), QStringLiteral("Queen"), QStringLiteral("Greatest Hits"), song("c.wav")),
        entryLine(QStringLiteral("Four"), QStringLiteral("Queen"), QStringLiteral("Innuendo"), song("d.wav")),
        entryLine(QStringLiteral("Five"), QStringLiteral("Abba"), QStringLiteral("Gold"), song("e.wav")),
    });
    // The all-songs view reads media.list when it opens, so the list has to be written before this
    // click for the five rows to appear.
    control<QAbstractButton>("d4")->click();
}

QStringList MenuFixture::shownTitles() const {
    QStringList titles;
    for (int r = 0; r < list()->model()->rowCount(); ++r)
        titles.append(list()->model()->index(r, 0).data().toString());
    return titles;
}

// The selection is cleared first, so an empty list leaves nothing selected. Whole rows are
// selected in the order given, which lets tests pass them out of list order, e.g. {2, 0}.
void MenuFixture::select(std::initializer_list<int> rows) const {
    QItemSelectionModel* sel = list()->selectionModel();
    sel->clearSelection();
    for (int r : rows)
        sel->select(list()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Looks the action up by object name anywhere in the window; a name that no action has gives a
// null pointer.
QAction* MenuFixture::entry(const char* name) const {
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

QString MenuFixture::libPage() const {
    return activeNotebookPage(window.get(), QStringLiteral("NotebookLIB"));
}

} // namespace korvex::test
