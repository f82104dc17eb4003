/*
 * Loads the numbered interface texts of a language folder and fills each blank or absent line from
 * the shipped English file, remembering which numbers were filled. A folder name is accepted only
 * as one plain path component; otherwise "eng" is used. The English lines are parsed once per file
 * name and kept for the process. A warning is logged once per file, read outcome and fallback
 * count. current() holds the process-wide instance that itext reads.
 */
#include "core/lang/interface_texts.h"

#include "core/log.h"
#include "core/positional_list.h"
#include "core/program_folder.h"
#include "core/text_file.h"

#include <QHash>

#include <algorithm>

namespace korvex {

namespace {

QString englishFolder() {
    return QStringLiteral("eng");
}

// Takes the list by value so sorting leaves the caller's copy alone; at most 12 numbers are
// listed, then an ellipsis.
QString describeNumbers(QList<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    QStringList parts;
    for (int i = 0; i < numbers.size() && i < 12; ++i)
        parts << QString::number(numbers[i]);
    if (numbers.size() > 12)
        parts << QStringLiteral("…");
    return parts.join(QStringLiteral(", "));
}

} // namespace

// A folder name from "lang.par" or "alllang.ini" becomes part of a path: only a plain name is
// taken.
bool isLanguageFolderName(const QString& name) {
    // Rejecting ':' as well as both slashes keeps a drive or stream prefix out of the path.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

QStringList shippedEnglishTexts(const QString& fileName) {
    // Parsed once per file: the fallback is consulted on every load.
    static QHash<QString, QStringList> cache;
    auto it = cache.find(fileName);
    if (it == cache.end())
        it = cache.insert(fileName, shippedDefaultLines(QStringLiteral("lang/eng/") + fileName));
    return it.value();
}

bool InterfaceTexts::load(const QString& languageFolder, const QString& fileName) {
    // folder_ records the folder actually used, so a rejected name is reported as "eng".
    folder_ = isLanguageFolderName(languageFolder) ? languageFolder : englishFolder();
    fileName_ = fileName;
    fallback_.clear();

    const QString relative = QStringLiteral("lang/") + folder_ + u'/' + fileName;
    TextList own;
    QString error;
    const bool read = readTextFile(ProgramFolder::file(relative), own, &error);

    const QStringList english = shippedEnglishTexts(fileName);
    lines_ = own.lines;
    // Padding to the longer length: an own file of 5 lines against 8 English lines gives 8 lines,
    // with numbers 5 to 7 filled from English. Own lines beyond the English count stay as they
    // are.
    const int count = std::max(lines_.size(), english.size());
    while (lines_.size() < count)
        lines_.append(QString());
    for (int n = 0; n < english.size(); ++n) {
        // Only truly empty lines are replaced; a line of spaces counts as a text.
        if (lines_[n].isEmpty() && !english[n].isEmpty()) {
            lines_[n] = english[n];
            fallback_.insert(n);
        }
    }

    // Told once per file and outcome: a reload with the column headers says nothing new.
    static QSet<QString> told;
    // The read flag and the fallback count are part of the key, so a load with a different outcome
    // is logged again.
    const QString key =
        relative + u'|' + QString::number(read) + u'|' + QString::number(fallback_.size());
    if (told.contains(key))
        return read;
    told.insert(key);
    // After a failed read lines_ starts empty, so every non-empty English line is a fallback.
    if (!read) {
        qCWarning(lcCore).noquote()
            << QStringLiteral("Interface texts %1 could not be read (%2); the shipped English "
                              "texts are used")
                   .arg(relative, error);
    } else if (!fallback_.isEmpty()) {
        qCWarning(lcCore).noquote()
            << QStringLiteral("Interface texts %1 lack %2 texts (%3); English is used for them")
                   .arg(relative)
                   .arg(fallback_.size())
                   .arg(describeNumbers(fallback_.values()));
    }
    return read;
}

QString InterfaceTexts::text(int n) const {
    return n >= 0 && n < lines_.size() ? lines_[n] : QString();
}

InterfaceTexts& InterfaceTexts::current() {
    static InterfaceTexts texts;
    return texts;
}

QString currentLanguageFolder() {
    const QStringList lines = readLines(ProgramFolder::file(QStringLiteral("lang.par")));
    // Only the first line counts, trimmed. An empty or missing file gives an empty name, which
    // falls back to "eng" without a warning.
    const QString folder = lines.isEmpty() ? QString() : lines.first().trimmed();
    if (isLanguageFolderName(folder))
        return folder;
    if (!folder.isEmpty())
        qCWarning(lcCore).noquote()
            << QStringLiteral("lang.par names \"%1\", which is no language folder; English is used")
                   .arg(folder);
    return englishFolder();
}

bool loadCurrentInterfaceTexts() {
    return InterfaceTexts::current().load(currentLanguageFolder());
}

} // namespace korvex
