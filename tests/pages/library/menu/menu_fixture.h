// The library pages over a small library of real files: five songs by two artists on three
// albums, listed in "media.list", with the all-songs view open.
#pragma once
#include "pages_fixture.h"

#include <QAction>
#include <QTableView>

namespace korvex::test {

struct MenuFixture : PagesFixture {
    QString music;
    explicit MenuFixture(bool allHooks = true);

    QString song(const char* name) const { return music + u'/' + QString::fromLatin1(name); }
    QTableView* list() const { return control<QTableView>("ListMusicshow"); }
    QStringList shownTitles() const;
    void select(std::initializer_list<int> rows) const;
    // A menu entry of the song list or of the group header, by name.
    QAction* entry(const char* name) const;
    QString libPage() const;
};

} // namespace korvex::test
