// Saves the tags of one file over and over, for the tests and benchmark that kill a save
// midway: "PATH loop" alternates the titles "state 0" and "state 1" (starting with the one the
// file does not have) until it is killed and prints a line after each save; "PATH once TITLE [PICTURE]" saves one title (and makes the
// picture file the only embedded picture) and ends.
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
        if (loop && doc.fields.title == QStringLiteral("state %1").arg(i))
            i = 1 - i;
        korvex::TagChanges c;
        c.fields = doc.fields;
        c.loadedFields = doc.fields;
        c.fields.title = loop ? QStringLiteral("state %1").arg(i) : args.value(3);
        if (!loop && args.size() > 4) {
            korvex::TagPicture picture;
            if (!korvex::pictureFromFile(args[4], picture))
                return 5;
            c.picturesChanged = true;
            c.pictures = {picture};
        }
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
