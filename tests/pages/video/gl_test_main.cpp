// Entry of the picture pages' tests: on the test display (KORVEX_TEST_DISPLAY) through xcb, as
// OpenGL needs a real display; without one offscreen, where the tests that draw skip.
#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    const QByteArray display = qgetenv("KORVEX_TEST_DISPLAY");
    if (!display.isEmpty()) {
        qputenv("DISPLAY", display);
        // A display that cannot be reached leaves the drawing tests skipped, not the run broken.
        qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    } else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
