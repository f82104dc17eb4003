// The player's save paths in a loop, for the kill-during-save run (kill_during_save.sh).
//
//   save_loop FOLDER A|B       saves generation A or B once into FOLDER (the references)
//   save_loop FOLDER loop      saves A, B, A, B … into FOLDER until killed
//
// Each generation writes the settings files through the save routine, a 5 000-row playlist
// through the playlist store and a 20 000-line library list, each wholly different between A and
// B, so a file cut by the kill shows as neither.
#include "core/program_folder.h"
#include "core/settings.h"
#include "library/library_files.h"
#include "playlists/playlist_store.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace korvex;

namespace {

void saveGeneration(ProgramSettings& settings, PlaylistStore& store, char generation) {
    const QString g = QString(QChar::fromLatin1(generation));
    // Settings: a value that differs, then the whole save routine.
    settings.parmetr.setValue(40, QStringLiteral("generation ") + g);
    settings.langPar.setValue(0, generation == 'A' ? QStringLiteral("eng") : QStringLiteral("rus"));
    ProgramSettings::SaveHooks hooks;
    hooks.normalGeometry = [generation] { return generation == 'A' ? QRect(10, 20, 800, 600) : QRect(30, 40, 1024, 700); };
    settings.saveAll(hooks);

    QList<PlaylistRow> rows;
    rows.reserve(5000);
    for (int i = 0; i < 5000; ++i)
        rows.append({QStringLiteral("Title %1 %2").arg(g).arg(i), QStringLiteral("Artist ") + g, QStringLiteral("Album"),
                     QStringLiteral("Genre"), QStringLiteral("2024"), QStringLiteral("3:%1").arg(i % 60),
                     QStringLiteral("/music/%1/%2.mp3").arg(g).arg(i)});
    store.write(QStringLiteral("Saved"), rows);

    QStringList lines;
    lines.reserve(20000);
    for (int i = 0; i < 20000; ++i)
        lines.append(QStringLiteral("/library/%1/folder %2/song %3.flac").arg(g).arg(i / 50).arg(i));
    writeUtf16List(ProgramFolder::file(QStringLiteral("zunosys/media.list")), lines);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments().mid(1);
    if (a.size() != 2) {
        std::fputs("usage: save_loop FOLDER A|B|loop\n", stderr);
        return 2;
    }
    ProgramFolder::setPath(a[0]);
    QDir().mkpath(ProgramFolder::file(QStringLiteral("zunosys/fon")));
    ProgramSettings settings;
    settings.loadCore();
    settings.loadLook();
    settings.loadRest();
    PlaylistStore store;
    if (a[1] == u"A" || a[1] == u"B") {
        saveGeneration(settings, store, a[1][0].toLatin1());
        return 0;
    }
    if (a[1] != u"loop")
        return 2;
    std::puts("saving");
    std::fflush(stdout);
    for (unsigned n = 0;; ++n)
        saveGeneration(settings, store, n % 2 ? 'B' : 'A');
}
