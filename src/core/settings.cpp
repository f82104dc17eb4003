/*
 * Loads the program folder's settings files into ProgramSettings and writes them back. Each
 * positional list is read with its own encoding and with the default lines that
 * shippedDefaultLines gives for its relative name. saveAll first lets the window's hooks push
 * current values into the lists, then writes each file atomically in a fixed order.
 */
#include "core/settings.h"

#include "core/log.h"
#include "core/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace korvex {
namespace {
const QString kParfile = QStringLiteral("zunosys/parfile.ini");
const QString kLangPar = QStringLiteral("lang.par");
const QString kFon = QStringLiteral("zunosys/fon/fon.ini");
const QString kVkPar = QStringLiteral("zunosys/VKpar.ini");
const QString kSize = QStringLiteral("zunosys/size.ini");
const QString kSizeList = QStringLiteral("zunosys/sizelist.ini");

// Resolves the relative name against the program folder and uses the same name to look up the
// shipped default lines.
void loadList(PositionalList& list, const QString& rel, TextEncoding enc) {
    list.load(ProgramFolder::file(rel), shippedDefaultLines(rel), enc);
}
} // namespace

void ProgramSettings::loadCore() {
    loadList(langPar, kLangPar, TextEncoding::Utf8);
    loadList(parmetr, kParfile, TextEncoding::Utf16LE);
}

void ProgramSettings::loadLook() {
    loadList(fon, kFon, TextEncoding::Utf8);
}

void ProgramSettings::loadRest() {
    findFolders = readLines(ProgramFolder::file(QStringLiteral("zunosys/findfolder.ini")));
    hasVkPar = QFileInfo::exists(ProgramFolder::file(kVkPar));
    if (hasVkPar)
        vkPar.load(ProgramFolder::file(kVkPar), {QStringLiteral("98"), QString(), QString()},
                   TextEncoding::Utf16LE);
    webNames = readLines(ProgramFolder::file(QStringLiteral("zunosys/web.ini")));
    webPatterns = readLines(ProgramFolder::file(QStringLiteral("zunosys/webHTTP.ini")));

    PositionalList size;
    hasWindowRect = size.load(ProgramFolder::file(kSize));
    bool ok[4] = {};
    int v[4] = {};
    for (int i = 0; i < 4; ++i)
        v[i] = size.value(i).trimmed().toInt(&ok[i]);
    hasWindowRect = hasWindowRect && ok[0] && ok[1] && ok[2] && ok[3] && v[2] > 0 && v[3] > 0;
    if (hasWindowRect)
        windowRect = QRect(v[1], v[0], v[3], v[2]);
}

QStringList ProgramSettings::existingFindFolders() const {
    QStringList out;
    for (const QString& f : findFolders)
        if (!f.isEmpty() && QFileInfo(f).isDir())
            out.append(f);
    return out;
}

void ProgramSettings::writeSizeFile(const QRect& r) {
    writeTextFile(ProgramFolder::file(kSize),
                  {QString::number(r.top()), QString::number(r.left()),
                   QString::number(r.height()), QString::number(r.width())},
                  TextEncoding::Utf8);
}

bool ProgramSettings::saveAll(const SaveHooks& hooks) {
    // The hooks run before any write, so the values they collect are in the lists when those are
    // saved. Each file is still attempted after an earlier one fails; ok only records that some
    // write failed.
    bool ok = true;
    if (hooks.saveEqualizer)
        hooks.saveEqualizer();
    if (hooks.saveColumnLayouts)
        hooks.saveColumnLayouts();

    const WindowState state = hooks.windowState ? hooks.windowState() : WindowState::Normal;
    // Only a normal window's geometry is stored, and the Maximized flag changes only for a normal
    // or maximized window, so a minimised or full-screen window keeps the values read at start.
    if (state == WindowState::Normal && hooks.normalGeometry)
        writeSizeFile(hooks.normalGeometry());
    if (state == WindowState::Normal || state == WindowState::Maximized)
        parmetr.setFlag(Setting::Maximized, state == WindowState::Maximized);
    if (hooks.collectControls)
        hooks.collectControls(*this);

    ok &= langPar.save(ProgramFolder::file(kLangPar));
    if (!fon.isEmpty())
        ok &= fon.save(ProgramFolder::file(kFon));
    ok &= parmetr.saveAs(ProgramFolder::file(kParfile), TextEncoding::Utf16LE);
    ok &= writeTextFile(ProgramFolder::file(kSizeList), {}, TextEncoding::Utf8);
    // Written only when it was loaded and still exists, so a VKpar.ini removed since start is not
    // recreated.
    if (QFileInfo::exists(ProgramFolder::file(kVkPar)) && hasVkPar)
        ok &= vkPar.saveAs(ProgramFolder::file(kVkPar), TextEncoding::Utf16LE);
    if (!ok)
        qCWarning(lcCore) << "the save routine could not write every file";
    return ok;
}

} // namespace korvex
