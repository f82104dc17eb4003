// An install cut off by SIGKILL at each of its stages leaves a program that runs (the old
// version before the swap, the new one after it) and the user's files as they were; the next
// install then completes.
#include "update_fixture.h"

#include "update/signature.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace korvex;
using namespace korvex::test;

namespace {
struct Cut {
    const char* stage;
    int at;
    const char* versionAfter;
};

class UpdateInstallCut : public UpdateFixture, public ::testing::WithParamInterface<Cut> {
protected:
    // Runs the install in its own process; returns whether it was killed.
    bool installUntil(const QString& zip, const QByteArray& sig, const char* stage, int at) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral(KVX_INSTALL_CHILD),
                    {program(), zip, QString::fromLatin1(sig).trimmed(), signature::encode(publicKey_),
                     QStringLiteral("1.0"), QString::fromLatin1(stage), QString::number(at)});
        EXPECT_TRUE(child.waitForFinished(60000));
        if (child.exitStatus() == QProcess::CrashExit)
            return true;
        EXPECT_EQ(child.exitCode(), 0);
        return false;
    }
};
} // namespace

TEST_P(UpdateInstallCut, LeavesARunnableProgramAndTheUsersFiles) {
    const Cut cut = GetParam();
    QByteArray sig;
    const QByteArray bytes = makePackage(QStringLiteral("2.0"), &sig);
    const QString zip = root_.filePath(QStringLiteral("next.zip"));
    {
        QFile f(zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const Tree user = userFiles();

    ASSERT_TRUE(installUntil(zip, sig, cut.stage, cut.at)) << "the install was not cut at " << cut.stage;
    EXPECT_EQ(runProgram(), QString::fromLatin1(cut.versionAfter));
    const Tree afterCut = readTree(program());
    for (auto it = user.cbegin(); it != user.cend(); ++it)
        EXPECT_EQ(afterCut.value(it.key()), it.value()) << qPrintable(it.key());

    // The next install tidies what the cut one left and completes. After the swap the new
    // version is the running one, so that install is refused as not newer, and that is fine.
    if (QLatin1String(cut.versionAfter) == u"1.0") {
        EXPECT_FALSE(installUntil(zip, sig, "none", 1));
        EXPECT_EQ(runProgram(), QStringLiteral("2.0"));
        const Tree done = readTree(program());
        for (auto it = user.cbegin(); it != user.cend(); ++it)
            EXPECT_EQ(done.value(it.key()), it.value()) << qPrintable(it.key());
    }
    const QStringList beside = QDir(root_.path()).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    if (QLatin1String(cut.versionAfter) == u"1.0") {
        EXPECT_EQ(beside.filter(QStringLiteral("prog")), QStringList{QStringLiteral("prog")});
    }
}

INSTANTIATE_TEST_SUITE_P(Update, UpdateInstallCut,
                         ::testing::Values(Cut{"verified", 1, "1.0"}, Cut{"unpacked", 2, "1.0"},
                                           Cut{"checked", 1, "1.0"}, Cut{"carried", 3, "1.0"},
                                           Cut{"exchanged", 1, "2.0"}),
                         [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.stage); });
