// The radio pages in the real window: the catalogue's names shown as text, the station menu
// that follows the view's source, the list commands on the files, and find-next.
#include "radio_window.h"

#include "core/lang/interface_texts.h"
#include "local_http_server.h"
#include "radio/station_lists.h"
#include "shell/navigation.h"
#include "shown_as_text.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace korvex;

namespace {

QStringList rows(const test::RadioWindow& w) {
    QStringList out;
    const QAbstractItemModel* m = w.radio().stationView()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString() + u'|' + m->index(r, 1).data().toString();
    return out;
}

} // namespace

TEST(RadioPages, CatalogueCategoriesAndStationsAreShownAsText) {
    test::LocalHttpServer server;
    server.route("/radio/radiolist.m", "Jazz <b>hot</b>|jazz.m\r\nBad|../etc/passwd\r\nRock|rock.m\r\n");
    server.route("/listen.m3u", "#EXTM3U\r\n#EXTINF:-1,Smooth <i>Jazz</i>\r\nhttp://127.0.0.1:9/smooth\r\n");
    server.route("/radio/rock.m", "Rock One|http://127.0.0.1:9/one\r\nRock Two|http://127.0.0.1:9/two\r\n");
    test::RadioWindow w([&](test::TempProgramFolder& f) {
        f.write(QStringLiteral("zunosys/services.ini"), "[Vendor]\r\nBaseUrl=" + server.base().toString().toUtf8() + "\r\n");
    }, QStringLiteral("null:fast"));
    w.click("s8");
    w.click("SpeedButton5");
    auto* cats = w.control<QTreeWidget>("ListViewmpxradio");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cats->topLevelItemCount() == 2; }, 10000));
    EXPECT_EQ(cats->topLevelItem(0)->text(0), QStringLiteral("Jazz <b>hot</b>"));
    // Item views draw their text as it is; the tip is where Qt would guess markup.
    EXPECT_TRUE(test::tipShowsAsText(cats->topLevelItem(0)->toolTip(0), QStringLiteral("Jazz <b>hot</b>")))
        << cats->topLevelItem(0)->toolTip(0).toStdString();
    EXPECT_EQ(cats->topLevelItem(1)->text(0), QStringLiteral("Rock"));

    QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->topLevelItem(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(w).size() == 2; }, 10000));
    EXPECT_EQ(rows(w), (QStringList{QStringLiteral("Rock One|http://127.0.0.1:9/one"),
                                    QStringLiteral("Rock Two|http://127.0.0.1:9/two")}));
    EXPECT_FALSE(w.control("Panel120")->isHidden());
    // Catalogue stations can be copied, not added or deleted in place.
    EXPECT_FALSE(w.control<QAction>("s9")->isVisible());
    EXPECT_FALSE(w.control<QAction>("N16")->isVisible());
    EXPECT_TRUE(w.control<QAction>("s10")->isVisible());

    // A directory's playlist link: its station is offered for one of the lists, by its title.
    w.radio().takeFromDirectory(QUrl(server.base().toString() + QStringLiteral("/listen.m3u")));
    auto* name = w.control<QLineEdit>("Edit23");
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->text() == u"Smooth <i>Jazz</i>"; }, 10000)) << name->text().toStdString();
    EXPECT_EQ(w.control<QLabel>("Label178")->text(), QStringLiteral("http://127.0.0.1:9/smooth"));
    auto* target = w.control<QComboBox>("ComboBox3");
    EXPECT_EQ(target->currentIndex(), -1);
    w.click("Button60");  // no list chosen: nothing happens
    target->setCurrentIndex(target->findText(QStringLiteral("Public radio")));
    Q_EMIT target->activated(target->currentIndex());
    name->setText(QStringLiteral("Smooth"));
    w.click("Button60");
    EXPECT_TRUE(QString::fromUtf8(w.folder.read(QStringLiteral("Radio/Public radio.zrl")))
                    .endsWith(QStringLiteral("Smooth|http://127.0.0.1:9/smooth\r\n")));
    // The station just taken is the one that plays.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return w.core().snapshot().currentItem == u"http://127.0.0.1:9/smooth";
    }, 5000)) << w.core().snapshot().currentItem.toStdString();

    // An own list again: the heading goes, the station commands come back.
    ASSERT_TRUE(w.openList(QStringLiteral("Public radio")));
    EXPECT_TRUE(w.control("Panel120")->isHidden());
    EXPECT_TRUE(w.control<QAction>("s9")->isVisible());
    EXPECT_TRUE(w.control<QAction>("N16")->isVisible());
}

TEST(RadioPages, ListCommandsChangeTheFilesAndTheView) {
    test::RadioWindow w([](test::TempProgramFolder& f) {
        f.write(QStringLiteral("Radio/Mine.zrl"), "Alpha Rock|http://a/\r\nBeta|http://b/\r\nGamma rock|http://c/\r\n");
        f.write(QStringLiteral("Radio/Other.zrl"), "Delta|http://d/\r\n");
    }, QStringLiteral("null:fast"));
    const auto file = [&](const char* name) {
        return QString::fromUtf8(w.folder.read(QStringLiteral("Radio/") + QString::fromLatin1(name)));
    };
    w.click("s8");
    ASSERT_TRUE(w.openList(QStringLiteral("Mine")));
    ASSERT_EQ(rows(w).size(), 3);

    // Find-next over the station names: each search goes on after the last match, then wraps.
    Navigation* nav = w.window->navigation();
    w.control<QLineEdit>("Edit13")->setText(QStringLiteral("rock"));
    const int found[] = {0, 2, 0};
    for (int expected : found) {
        nav->searchClicked();
        EXPECT_EQ(w.radio().selectedRow(), expected);
    }

    // Add a station through the side page "st".
    w.control<QAction>("s9")->trigger();
    w.control<QLineEdit>("Edit5")->setText(QStringLiteral("Epsilon"));
    w.control<QLineEdit>("Edit6")->setText(QStringLiteral("http://e/"));
    w.click("Button16");
    EXPECT_TRUE(file("Mine.zrl").contains(QStringLiteral("Epsilon|http://e/")));
    EXPECT_EQ(rows(w).size(), 4);

    // Copy the selected station (Beta) to the other list.
    w.radio().selectRow(1);
    w.control<QAction>("s10")->trigger();
    auto* target = w.control<QComboBox>("ComboBox1");
    target->setCurrentIndex(target->findText(QStringLiteral("Other")));
    Q_EMIT target->activated(target->currentIndex());
    w.click("Button18");
    EXPECT_EQ(file("Other.zrl"), QStringLiteral("Delta|http://d/\r\nBeta|http://b/\r\n"));

    // Delete the selected station.
    w.radio().selectRow(0);
    w.control<QAction>("N16")->trigger();
    EXPECT_FALSE(file("Mine.zrl").contains(QStringLiteral("Alpha Rock")));
    EXPECT_EQ(rows(w).size(), 3);

    // Rename writes the rows shown under the new name.
    w.control<QLineEdit>("Edit20")->setText(QStringLiteral("Renamed"));
    w.click("Button36");
    EXPECT_FALSE(QFile::exists(w.folder.file(QStringLiteral("Radio/Mine.zrl"))));
    EXPECT_EQ(file("Renamed.zrl"), QStringLiteral("Beta|http://b/\r\nGamma rock|http://c/\r\nEpsilon|http://e/\r\n"));

    // New list with an existing name empties it; a refused name changes nothing.
    w.control<QLineEdit>("Edit4")->setText(QStringLiteral("Other"));
    w.click("Button15");
    EXPECT_TRUE(file("Other.zrl").isEmpty());
    QString warned;
    w.control<QLineEdit>("Edit4")->setText(QStringLiteral("a/b"));
    auto* lists = w.control<QListWidget>("listspisokradio");
    const int before = lists->count();
    QTimer::singleShot(0, [&] {
        // The refusal's box: read it and close it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                warned = box->text();
                box->accept();
            }
    });
    w.click("Button15");
    EXPECT_FALSE(warned.isEmpty());
    EXPECT_EQ(lists->count(), before);

    // Delete list asks first; "Yes" removes the shown list's file.
    ASSERT_TRUE(w.openList(QStringLiteral("Other")));
    QString asked;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                asked = box->text();
                box->button(QMessageBox::Yes)->click();
            }
    });
    w.control<QAction>("button5")->trigger();
    EXPECT_EQ(asked, itext(223) + u'?');
    EXPECT_FALSE(QFile::exists(w.folder.file(QStringLiteral("Radio/Other.zrl"))));
    EXPECT_FALSE(lists->findItems(QStringLiteral("Other"), Qt::MatchExactly).size());
}

// The time-stamped record button with nothing playing: the recorder says why, and the
// buttons stay idle rather than claim a recording that never started.
TEST(RadioPages, RecordingWithNothingPlayingIsRefused) {
    test::RadioWindow w(nullptr, QStringLiteral("null:fast"));
    w.click("s8");
    w.click("SpeedButton31");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        box = w.window->findChild<QMessageBox*>(QStringLiteral("recorderMessage"));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"recorderMessage")
                box = qobject_cast<QMessageBox*>(top);
        return box != nullptr;
    }, 5000));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Recording devices are not found")));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
    box->close();
    EXPECT_EQ(w.control<QToolButton>("SpeedButton31")->text(), itext(112));
    EXPECT_EQ(w.control<QToolButton>("SpeedButton29")->text(), itext(112));
    // The radio menu's button does nothing at all while nothing plays.
    w.click("SpeedButton29");
    EXPECT_EQ(w.control<QToolButton>("SpeedButton29")->text(), itext(112));
    EXPECT_TRUE(w.control("Label198")->isHidden());
}

// In the Russian interface the list refusals speak Russian: the model's sentences come from
// the interface texts, not from the code.
TEST(RadioPages, ListRefusalsSpeakTheInterfaceLanguage) {
    test::RadioWindow w([](test::TempProgramFolder& f) {
        f.write(QStringLiteral("lang.par"), "rus\r\n");
        f.write(QStringLiteral("Radio/Mine.zrl"), "Alpha|http://a/\r\n");
    });
    ASSERT_EQ(InterfaceTexts::current().folder(), QStringLiteral("rus"));
    w.click("s8");
    const auto refusal = [&](const char* typed) {
        QString warned;
        w.control<QLineEdit>("Edit4")->setText(QString::fromUtf8(typed));
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    warned = box->text();
                    box->accept();
                }
        });
        w.click("Button15");
        return warned;
    };
    const struct {
        const char* typed;
        QString expected;
    } cases[] = {
        {"a/b", QStringLiteral("Имя списка не может содержать «/».")},
        {".hidden", QStringLiteral("Имя списка не может начинаться с точки.")},
        {"CON", QStringLiteral("\"CON\" — зарезервированное имя устройства, им нельзя назвать список.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.typed), c.expected) << c.typed;
    EXPECT_FALSE(QFile::exists(w.folder.file(QStringLiteral("Radio/CON.zrl"))));
}
