/*
 * Checks the error catcher that ends a Qt event handler at an escaping exception instead of
 * stopping the program, and optionally writes a report text and a picture into the current
 * directory. FailingWindow supplies a button whose handler throws on its first click only, and
 * InFolder points the current directory at a temporary one so the written files can be listed. The
 * report's base name is built from the executable's file name, the window's object name and the
 * moment given by an injectable clock. Further cases check that the application-wide hook lives
 * only while an enabled catcher exists, and that the hand-off server still answers its sender when
 * its handler throws.
 */
#include "core/platform/handoff_server.h"
#include "shell/error_catcher.h"
#include "shell/korvex_application.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <stdexcept>

using namespace korvex;

namespace {
// A window with one button whose handler fails on its first click and works afterwards.
struct FailingWindow {
    QWidget window;
    // The button is parented to window, which deletes it.
    QPushButton* button = new QPushButton(QStringLiteral("go"), &window);
    int reachedEnd = 0;
    int clicks = 0;
    FailingWindow() {
        // This object name becomes part of the report's base name.
        window.setObjectName(QStringLiteral("FormMainPlayer"));
        QObject::connect(button, &QPushButton::clicked, [this] {
            // Only the first click throws; setting clicks back to 0 makes the next click throw
            // again.
            if (++clicks == 1)
                throw std::out_of_range("list index out of bounds (3)");
            ++reachedEnd;
        });
        window.show();
        // Simulated clicks are sent only once the window is shown as active.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Switches the current directory to a fresh temporary one and restores the previous one on
// destruction; files lists only regular files, which is where reports land.
struct InFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    InFolder() { QDir::setCurrent(dir.path()); }
    ~InFolder() { QDir::setCurrent(previous); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
};
} // namespace

TEST(ErrorCatcher, HandlerEndsSilentlyAndTheNextActionWorks) {
    InFolder folder;
    FailingWindow w;
    ErrorCatcher catcher(&w.window);
    // The catcher hooks the application only once enabled.
    catcher.setEnabled(true);

    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.reachedEnd, 0);                            // the handler ended at the exception
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // no dialog
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(w.reachedEnd, 1);
    EXPECT_TRUE(folder.files().isEmpty()); // catch-only: no report files
    // Even with no report written, the base name still ends in "_debug".
    EXPECT_TRUE(catcher.ReportBase().endsWith(QStringLiteral("_debug")));
}

TEST(ErrorCatcher, WritesTheFourLineReportNamedAfterTheMoment) {
    InFolder folder;
    FailingWindow w;
    ErrorCatcher catcher(&w.window);
    catcher.setEnabled(true);
    catcher.setCollectInfo(true);
    catcher.setGenerateScreenshot(true);
    catcher.setUseJpegFormat(true); // the JPEG form writes no picture
    // A fixed clock makes the base name predictable.
    catcher.setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(18, 45, 12)); });

    QTest::mouseClick(w.button, Qt::LeftButton);
    // Expected base: executable file name, window object name, day, month and year run together,
    // then hour, minute and second, then "_debug".
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                         QStringLiteral("_FormMainPlayer_07032024_184512_debug");
    EXPECT_EQ(catcher.ReportBase(), base);
    EXPECT_EQ(folder.files(), QStringList{base + QStringLiteral(".txt")});
    QFile f(folder.dir.filePath(base + QStringLiteral(".txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Four lines, each ending in CR LF, with the computer and user names in brackets.
    const QByteArray expected = "--- This report is created by automated reporting system.\r\n"
                                "Computer name is: [" +
                                ErrorCatcher::ComputerName().toUtf8() +
                                "]\r\n"
                                "User name is: [" +
                                ErrorCatcher::UserName().toUtf8() +
                                "]\r\n"
                                "--- End of report ---------------------------------------\r\n";
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_FALSE(ErrorCatcher::UserName().isEmpty());

    // A bitmap is written when asked for without the JPEG option.
    catcher.setUseJpegFormat(false);
    // Resetting clicks makes the next click throw again, and the clock moves one second on so the
    // new report gets its own base name.
    w.clicks = 0;
    catcher.setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(18, 45, 13)); });
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_TRUE(
        QFileInfo::exists(folder.dir.filePath(catcher.ReportBase() + QStringLiteral(".bmp"))));
}

TEST(ErrorCatcher, DisablingOrDestroyingClearsTheApplicationHook) {
    auto* owner = new QObject;
    auto* a = new ErrorCatcher(owner);
    a->setEnabled(true);
    // The hook follows the enabled state; deleting owner deletes the catcher as its Qt child, and
    // that also clears the hook.
    EXPECT_TRUE(KorvexApplication::hasExceptionHandler());
    a->setEnabled(false);
    EXPECT_FALSE(KorvexApplication::hasExceptionHandler());
    a->setEnabled(true);
    delete owner;
    EXPECT_FALSE(KorvexApplication::hasExceptionHandler());

    // Without a catcher an escaping exception is still dropped: the program goes on.
    FailingWindow w;
    QTest::mouseClick(w.button, Qt::LeftButton);
    QTest::mouseClick(w.button, Qt::LeftButton);
    // The second click reaching the end shows the first exception did not stop event handling.
    EXPECT_EQ(w.reachedEnd, 1);
}

// The handler throws on every record; a client thread sends the code "2" and waits for a one-byte
// acknowledgement, twice, to show the server keeps answering after a throw.
TEST(ErrorCatcher, FailingHandOffHandlerStillAnswersTheSender) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s"));
    int calls = 0;
    HandoffServer server(
        [&](const HandoffRecord&) {
            ++calls;
            throw std::runtime_error("cannot open");
        },
        {});
    ASSERT_TRUE(server.listen(path));

    for (int round = 0; round < 2; ++round) {
        auto answer = std::async(std::launch::async, [&] {
            QLocalSocket s;
            s.connectToServer(path);
            if (!s.waitForConnected(2000))
                return QByteArray();
            const QString two = QStringLiteral("2");
            s.write(handoff::encodeArgument(&two));
            s.waitForBytesWritten(1000);
            s.waitForReadyRead(5000);
            return s.readAll();
        });
        // The server works through this thread's event loop, so the future is polled every 5 ms
        // while events are processed; a blocking get would stall both sides.
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        EXPECT_EQ(answer.get(), QByteArray(1, handoff::kAck)) << round;
    }
    // The handler ran once per round even though it threw each time.
    EXPECT_EQ(calls, 2);
}
