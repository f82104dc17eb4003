// Every shipped language holds a text for every number the player's windows show, and the
// table of cited numbers covers everything the load-time table assigns.
#include "core/lang/text_table.h"
#include "core/text_file.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Reads the cited-numbers list. Each line holds a file name followed by single numbers or
// inclusive ranges such as "10-12". Blank lines and lines starting with # are skipped. An
// unreadable list gives an empty map, and a part that is not a number reads as 0 through toInt.
QMap<QString, QSet<int>> citedNumbers() {
    QMap<QString, QSet<int>> cited;
    QFile f(QStringLiteral(KORVEX_CITED_TEXTS));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return cited;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        const QString file = parts.takeFirst();
        for (const QString& part : parts) {
            const QStringList ends = part.split(u'-');
            const int first = ends[0].toInt();
            // A part without a dash stands for one number, so "385" adds only 385.
            const int last = ends.size() > 1 ? ends[1].toInt() : first;
            for (int n = first; n <= last; ++n)
                cited[file].insert(n);
        }
    }
    return cited;
}

TEST(CitedTexts, EveryLanguageHoldsEveryCitedNumber) {
    const auto cited = citedNumbers();
    // These assertions stop an empty or misread list from letting the loop below pass without
    // checking anything.
    ASSERT_TRUE(cited.contains(QStringLiteral("main.lands")));
    ASSERT_TRUE(cited.value(QStringLiteral("main.lands")).contains(385));
    ASSERT_TRUE(cited.contains(QStringLiteral("update.lands")));
    ASSERT_TRUE(cited.contains(QStringLiteral("lang.lands")));

    const QDir langDir(QStringLiteral(KORVEX_SOURCE_DATA_DIR "/lang"));
    const QStringList folders = langDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_TRUE(folders.contains(QStringLiteral("eng")));
    EXPECT_TRUE(folders.contains(QStringLiteral("rus")));
    for (const QString& folder : folders) {
        for (auto it = cited.begin(); it != cited.end(); ++it) {
            TextList list;
            ASSERT_TRUE(readTextFile(langDir.filePath(folder + u'/' + it.key()), list))
                << qPrintable(folder + u'/' + it.key());
            for (int n : it.value()) {
                // A text counts only if its line exists and is not blank after trimming.
                EXPECT_TRUE(n < list.lines.size() && !list.lines[n].trimmed().isEmpty())
                    << qPrintable(folder + u'/' + it.key()) << " lacks text " << n;
            }
        }
    }
}

TEST(CitedTexts, LoadTimeTableOnlyUsesCitedNumbers) {
    const QSet<int> main = citedNumbers().value(QStringLiteral("main.lands"));
    for (const TextAssignment& row : interfaceTextTable()) {
        EXPECT_TRUE(main.contains(row.text)) << row.control << " text " << row.text;
        // secondText is optional, and a negative value means the row has none.
        if (row.secondText >= 0) {
            EXPECT_TRUE(main.contains(row.secondText)) << row.control;
        }
    }
}

} // namespace
} // namespace korvex
