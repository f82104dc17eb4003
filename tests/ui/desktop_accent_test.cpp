// The desktop's accent through the settings portal, on a private bus with a fake portal.
#include "ui/looks/desktop_accent.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

using namespace korvex;

namespace {

// Three doubles marshalled as one D-Bus structure, the shape these tests send for the accent.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Writing and reading must use the same field order, r then g then b; the metatype registered in
// SetUpTestSuite relies on both.
QDBusArgument& operator<<(QDBusArgument& a, const Rgb& c) {
    a.beginStructure();
    a << c.r << c.g << c.b;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Rgb& c) {
    a.beginStructure();
    a >> c.r >> c.g >> c.b;
    a.endStructure();
    return a;
}

} // namespace

Q_DECLARE_METATYPE(Rgb)

namespace {

// A session bus of the test's own; it ends with the test.
struct PrivateBus {
    QString address;
    long pid = 0;
    PrivateBus() {
        // Starts a separate daemon that forks. The code reads the first output line as the bus
        // address and the second as the daemon's pid.
        FILE* out = popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null", "r");
        // If popen fails, address stays empty and SetUp skips the test.
        if (!out)
            return;
        char line[512] = {};
        if (std::fgets(line, sizeof line, out))
            address = QString::fromLocal8Bit(line).trimmed();
        if (std::fgets(line, sizeof line, out))
            pid = std::strtol(line, nullptr, 10);
        pclose(out);
    }
    // Stops the forked daemon; if no pid was read, nothing is signalled.
    ~PrivateBus() {
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
};

// The portal's Settings interface as desktops ship it; `readOne` false plays a portal of
// version 1, which knows only Read and wraps the value in one more variant.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    bool readOne = true;
    QVariant accent;  // an Rgb, or anything else a broken portal might send

public Q_SLOTS:
    // After sendErrorReply inside a QDBusContext slot, Qt sends the error instead of the returned
    // value.
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        if (!readOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
            return {};
        }
        return value(group, key);
    }
    QDBusVariant Read(const QString& group, const QString& key) {
        // The value is wrapped in one more variant, as a version 1 portal does.
        return QDBusVariant(QVariant::fromValue(value(group, key)));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusVariant value(const QString& group, const QString& key) {
        // Only the appearance group's accent-color key exists; any other pair gets the portal's
        // NotFound error.
        if (group != u"org.freedesktop.appearance" || key != u"accent-color") {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found"));
            return {};
        }
        return QDBusVariant(accent);
    }
};

class DesktopAccentTest : public ::testing::Test {
protected:
    // Registered once for the suite so Rgb can be marshalled over D-Bus.
    static void SetUpTestSuite() { qDBusRegisterMetaType<Rgb>(); }
    void SetUp() override {
        if (bus_.address.isEmpty())
            GTEST_SKIP() << "dbus-daemon could not be started";
        // Two named connections to the same bus: one for the code under test and one that serves
        // the fake portal.
        player_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_.address, QStringLiteral("player")));
        desktop_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_.address, QStringLiteral("desktop")));
        ASSERT_TRUE(player_->isConnected());
    }
    // The connections are also dropped by name, so the next test's connectToBus with the same
    // names opens new connections instead of reusing these.
    void TearDown() override {
        player_.reset();
        desktop_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }
    void servePortal() {
        // The object path and service name are the portal's public ones, so DesktopAccent finds
        // the fake on this bus.
        ASSERT_TRUE(desktop_->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal_,
                                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(desktop_->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    // Starts the lookup and waits up to five seconds for the first accentChanged. The colour
    // returned may be invalid when no accent was given.
    QColor firstAnswer(DesktopAccent& accent) {
        QSignalSpy spy(&accent, &DesktopAccent::accentChanged);
        accent.start();
        EXPECT_TRUE(spy.wait(5000));
        return accent.accent();
    }
    void announce(const QString& key, const Rgb& c) {
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                    QStringLiteral("org.freedesktop.portal.Settings"),
                                                    QStringLiteral("SettingChanged"));
        // The value travels as a variant inside the signal's variant argument.
        m << QStringLiteral("org.freedesktop.appearance") << key
          << QVariant::fromValue(QDBusVariant(QVariant::fromValue(c)));
        ASSERT_TRUE(desktop_->send(m));
    }

    PrivateBus bus_;
    std::unique_ptr<QDBusConnection> player_, desktop_;
    FakePortal portal_;
};

} // namespace

TEST_F(DesktopAccentTest, NoPortalAnswersWithNoColour) {
    // With no portal registered, the first answer still arrives: an invalid colour, with
    // answered() true.
    DesktopAccent accent(*player_);
    EXPECT_FALSE(firstAnswer(accent).isValid());
    EXPECT_TRUE(accent.answered());
}

TEST_F(DesktopAccentTest, ReadsTheAccentFromEitherPortalVersion) {
    servePortal();
    // Components in the 0 to 1 range: 215/255, 120/255 and 0 map back to QColor(215, 120, 0).
    portal_.accent = QVariant::fromValue(Rgb{215 / 255.0, 120 / 255.0, 0});
    for (bool readOne : {true, false}) {
        SCOPED_TRACE(readOne ? "ReadOne" : "Read");
        portal_.readOne = readOne;
        DesktopAccent accent(*player_);
        EXPECT_EQ(firstAnswer(accent), QColor(215, 120, 0));
    }
}

TEST_F(DesktopAccentTest, UnsetOrMalformedValuesGiveNoColour) {
    servePortal();
    // Negative components, a component above 1, a string and an integer must all give no colour.
    const QVariant values[] = {QVariant::fromValue(Rgb{-1, -1, -1}), QVariant::fromValue(Rgb{0.2, 1.5, 0}),
                               QVariant(QStringLiteral("#ff0000")), QVariant(42)};
    for (const QVariant& v : values) {
        portal_.accent = v;
        DesktopAccent accent(*player_);
        EXPECT_FALSE(firstAnswer(accent).isValid()) << v.typeName();
    }
}

TEST_F(DesktopAccentTest, FollowsTheAccentTheDesktopAnnounces) {
    servePortal();
    portal_.accent = QVariant::fromValue(Rgb{0, 0, 1});
    DesktopAccent accent(*player_);
    ASSERT_EQ(firstAnswer(accent), QColor(0, 0, 255));
    QSignalSpy spy(&accent, &DesktopAccent::accentChanged);
    announce(QStringLiteral("color-scheme"), Rgb{1, 0, 0});  // another key: ignored
    announce(QStringLiteral("accent-color"), Rgb{1, 0, 0});
    ASSERT_TRUE(spy.wait(5000));
    // Exactly one emission shows that the color-scheme announcement, sent first, triggered
    // nothing.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(accent.accent(), QColor(255, 0, 0));
}

#include "desktop_accent_test.moc"
