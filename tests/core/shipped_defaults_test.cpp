// An installed copy's data folder made from, and kept up with, the shipped defaults: the
// user's settings, lists and playlists survive a new package, untouched defaults follow it.
#include "core/program_folder.h"
#include "core/program_form.h"
#include "core/shipped_defaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using namespace korvex;

namespace {

// Fixture whose temporary root holds both sides: an installed program folder under usr/lib/korvex
// and the user's data folder under home/.local/share/korvex. shipped() and user() build paths in
// them from relative names.
class ShippedDefaultsTest : public ::testing::Test {
protected:
    QString shipped(const QString& rel = {}) const { return root_.filePath(QStringLiteral("usr/lib/korvex/") + rel); }
    QString user(const QString& rel = {}) const { return root_.filePath(QStringLiteral("home/.local/share/korvex/") + rel); }

    // Makes the parent folders and truncates any older content. When asked, it adds execute bits
    // for owner, group and others so the file looks like a shipped binary.
    static void put(const QString& path, const QByteArray& bytes, bool executable = false) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as "<missing>", so a deleted file can be compared in
        // the same table as contents.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Version 1 of a package, as it lies in the installed program folder.
    void shipVersionOne() {
        // The two programs and the package marker are shipped too, so the test can show they are
        // not copied into the user's folder.
        put(shipped(QStringLiteral("Korvex")), "ELF player", true);
        put(shipped(QStringLiteral("kvxplay")), "ELF tool", true);
        put(shipped(ProgramForm::packageMarker()), "# installed");
        put(shipped(QStringLiteral("plugin/korvex_ffdec.so")), "ELF plug-in", true);
        put(shipped(QStringLiteral("plugin/plugin.ini")), "korvex_ffdec.so\r\n");
        put(shipped(QStringLiteral("zunosys/parfile.ini")), "settings v1");
        put(shipped(QStringLiteral("lang/eng/main.lands")), "texts v1");
        put(shipped(QStringLiteral("Radio/Public radio.zrl")), "stations v1");
        put(shipped(QStringLiteral("eq/Rock.#")), "rock v1");
        // An empty folder, to show that bring creates folders holding no files.
        QDir().mkpath(shipped(QStringLiteral("PlayLists/temp")));
    }

    QTemporaryDir root_;
};

TEST_F(ShippedDefaultsTest, FirstStartMakesTheFolderFromTheDefaults) {
    shipVersionOne();
    const ShippedDefaults::Outcome out = ShippedDefaults::bring(shipped(), user());
    ASSERT_TRUE(out.folderReady) << out.problems.join(u'\n').toStdString();
    EXPECT_TRUE(out.problems.isEmpty());
    // Plain data files arrive as byte-for-byte copies of the shipped ones.
    for (const char* rel : {"zunosys/parfile.ini", "lang/eng/main.lands", "Radio/Public radio.zrl",
                            "eq/Rock.#", "plugin/plugin.ini"})
        EXPECT_EQ(read(user(QString::fromLatin1(rel))), read(shipped(QString::fromLatin1(rel)))) << rel;
    EXPECT_TRUE(QFileInfo(user(QStringLiteral("PlayLists/temp"))).isDir());
    // The program and the marker stay where they are; the plug-in is a link to the shipped one.
    for (const char* rel : {"Korvex", "kvxplay", "package.ini"})
        EXPECT_FALSE(QFileInfo::exists(user(QString::fromLatin1(rel)))) << rel;
    const QFileInfo plugin(user(QStringLiteral("plugin/korvex_ffdec.so")));
    // The plug-in is linked, not copied, and its link names the shipped file by its full path.
    EXPECT_TRUE(plugin.isSymLink());
    EXPECT_EQ(plugin.symLinkTarget(), shipped(QStringLiteral("plugin/korvex_ffdec.so")));

    // A second start of the same version changes nothing.
    const ShippedDefaults::Outcome again = ShippedDefaults::bring(shipped(), user());
    EXPECT_TRUE(again.folderReady);
    EXPECT_TRUE(again.added.isEmpty()) << again.added.join(u',').toStdString();
    EXPECT_TRUE(again.renewed.isEmpty()) << again.renewed.join(u',').toStdString();
}

// A later package: each kind of file the user's folder may hold, and what becomes of it.
TEST_F(ShippedDefaultsTest, ANewPackageReachesUsersWithoutOverwritingTheirFiles) {
    shipVersionOne();
    ASSERT_TRUE(ShippedDefaults::bring(shipped(), user()).folderReady);

    // The user's life with version 1.
    put(user(QStringLiteral("zunosys/parfile.ini")), "my settings");
    put(user(QStringLiteral("Radio/Public radio.zrl")), "my stations");
    put(user(QStringLiteral("PlayLists/Road trip.zpl")), "my playlist");
    put(user(QStringLiteral("zunosys/media.list")), "my library");
    // The user deletes a shipped file, which a later package must not bring back.
    ASSERT_TRUE(QFile::remove(user(QStringLiteral("eq/Rock.#"))));

    // Version 2 changes every shipped file and adds new ones.
    put(shipped(QStringLiteral("zunosys/parfile.ini")), "settings v2");
    put(shipped(QStringLiteral("lang/eng/main.lands")), "texts v2");
    put(shipped(QStringLiteral("Radio/Public radio.zrl")), "stations v2");
    put(shipped(QStringLiteral("eq/Rock.#")), "rock v2");
    put(shipped(QStringLiteral("Radio/New stations.zrl")), "new stations");
    put(shipped(QStringLiteral("lang/deu/main.lands")), "neue Texte");
    // media.list is shipped for the first time while the user already has one of their own.
    put(shipped(QStringLiteral("zunosys/media.list")), "shipped empty library");

    const ShippedDefaults::Outcome out = ShippedDefaults::bring(shipped(), user());
    ASSERT_TRUE(out.folderReady) << out.problems.join(u'\n').toStdString();
    const struct {
        const char* rel;
        QByteArray expected;
        const char* why;
    } cases[] = {
        {"zunosys/parfile.ini", "my settings", "changed by the user: kept"},
        {"Radio/Public radio.zrl", "my stations", "a list the user edited: kept"},
        {"PlayLists/Road trip.zpl", "my playlist", "the user's own playlist: kept"},
        {"zunosys/media.list", "my library", "a file the user had before it was shipped: kept"},
        {"lang/eng/main.lands", "texts v2", "never changed by the user: follows the package"},
        {"Radio/New stations.zrl", "new stations", "new in this version: added"},
        {"lang/deu/main.lands", "neue Texte", "new folder in this version: added"},
        {"eq/Rock.#", "<missing>", "deleted by the user: stays deleted"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(read(user(QString::fromLatin1(k.rel))), k.expected) << k.rel << ": " << k.why;
    // renewed names only replaced files: the one shipped file the user never touched whose shipped
    // copy changed. Files added for the first time are not listed here.
    EXPECT_EQ(out.renewed, QStringList{QStringLiteral("lang/eng/main.lands")});

    // Version 3 changes the texts again: the renewed copy is still the user's untouched one.
    put(shipped(QStringLiteral("lang/eng/main.lands")), "texts v3");
    put(shipped(QStringLiteral("zunosys/parfile.ini")), "settings v3");
    ASSERT_TRUE(ShippedDefaults::bring(shipped(), user()).folderReady);
    // The copy renewed to v2 is replaced by v3 as well.
    EXPECT_EQ(read(user(QStringLiteral("lang/eng/main.lands"))), "texts v3");
    EXPECT_EQ(read(user(QStringLiteral("zunosys/parfile.ini"))), "my settings");
}

// Plug-ins follow the installed ones; a real file of the user's in their place is left alone.
TEST_F(ShippedDefaultsTest, PluginLinksFollowTheInstalledCopy) {
    shipVersionOne();
    put(shipped(QStringLiteral("zunosys/dsp/korvex_stereo.so")), "ELF LADSPA", true);
    put(user(QStringLiteral("zunosys/dsp/korvex_stereo.so")), "the user's own build");
    QDir().mkpath(user(QStringLiteral("plugin")));
    // The plug-in path starts as a link to a path under old that was never created; bring must
    // re-point it at the shipped plug-in.
    ASSERT_TRUE(QFile::link(root_.filePath(QStringLiteral("old/korvex_ffdec.so")),
                            user(QStringLiteral("plugin/korvex_ffdec.so"))));
    ASSERT_TRUE(ShippedDefaults::bring(shipped(), user()).folderReady);
    EXPECT_EQ(QFileInfo(user(QStringLiteral("plugin/korvex_ffdec.so"))).symLinkTarget(),
              shipped(QStringLiteral("plugin/korvex_ffdec.so")));
    // A real file of the user's at a shipped plug-in's path is not replaced by a link.
    EXPECT_EQ(read(user(QStringLiteral("zunosys/dsp/korvex_stereo.so"))), "the user's own build");
}

TEST_F(ShippedDefaultsTest, AFolderThatCannotBeMadeIsReported) {
    shipVersionOne();
    // A plain file sits where the user's data folder must be made, so creating the folder fails.
    put(root_.filePath(QStringLiteral("home/.local/share/korvex")), "a file in the way");
    const ShippedDefaults::Outcome out = ShippedDefaults::bring(shipped(), user());
    EXPECT_FALSE(out.folderReady);
    ASSERT_FALSE(out.problems.isEmpty());
    // The first problem names the folder, whose path contains korvex.
    EXPECT_TRUE(out.problems.first().contains(QStringLiteral("korvex"))) << out.problems.first().toStdString();
}

// The form of a program folder: a package marks it; a folder the user cannot write is not
// the portable form either. The installed copy's files go to KORVEX_HOME or XDG_DATA_HOME.
TEST(ProgramFolderForm, InstalledWhenMarkedOrReadOnly) {
    QTemporaryDir dir;
    const QString portable = dir.filePath(QStringLiteral("portable"));
    const QString marked = dir.filePath(QStringLiteral("marked"));
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    for (const QString& f : {portable, marked, readOnly})
        QDir().mkpath(f);
    QFile marker(marked + u'/' + ProgramForm::packageMarker());
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_FALSE(ProgramForm::isInstalledFolder(portable));
    EXPECT_TRUE(ProgramForm::isInstalledFolder(marked));
    // Root passes permission checks, so removing the write bit would not make the folder read-only
    // for it.
    if (::geteuid() != 0) { // root writes anywhere
        QFile(readOnly).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_TRUE(ProgramForm::isInstalledFolder(readOnly));
        QFile(readOnly).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The current values are saved so the environment can be restored at the end. isNull tells an
    // unset variable from one set to empty.
    const QByteArray oldHome = qgetenv("KORVEX_HOME"), oldData = qgetenv("XDG_DATA_HOME");
    qunsetenv("KORVEX_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    // With KORVEX_HOME unset, the folder is korvex under XDG_DATA_HOME.
    EXPECT_EQ(ProgramForm::userDataFolder(), dir.filePath(QStringLiteral("data/korvex")));
    qputenv("KORVEX_HOME", dir.filePath(QStringLiteral("elsewhere/")).toLocal8Bit());
    // KORVEX_HOME wins over XDG_DATA_HOME and is used as given, with its trailing slash dropped.
    EXPECT_EQ(ProgramForm::userDataFolder(), dir.filePath(QStringLiteral("elsewhere")));
    oldHome.isNull() ? qunsetenv("KORVEX_HOME") : qputenv("KORVEX_HOME", oldHome);
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
}

} // namespace
