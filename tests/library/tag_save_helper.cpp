// Saves the tags of one file over and over, for the tests and benchmark that kill a save
// midway: "PATH loop" alternates the titles "state 0" and "state 1" until it is killed and
// prints a line after each save; "PATH once TITLE" saves one title and ends.
#include "library/tag_document.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString path = args[1];
    const bool loop = args[2] == QLatin1String("loop");
    for (int i = 0;; i = 1 - i) {
        const korvex::TagDocument doc = korvex::loadTagDocument(path);
        if (!doc.loaded)
            return 3;
        korvex::TagChanges c;
        c.fields = doc.fields;
        c.loadedFields = doc.fields;
        c.fields.title = loop ? QStringLiteral("state %1").arg(i) : args.value(3);
        const korvex::TagSaveResult r = korvex::saveTagDocument(path, c);
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(r.detail));
            return 4;
        }
        std::printf("saved %d\n", i);
        std::fflush(stdout);
        if (!loop)
            return 0;
    }
}
