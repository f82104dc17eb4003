#include "visual/picture_bar.h"
#include "visual/player_bar_spectrum.h"
#include "visual/vis_source.h"
#include "visual/spectrum_vis.h"

#include "snapshot.h"

#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using korvex::SpectrumBinsArray;

// Readable failures for the column strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}
using korvex::Spectrum;

namespace {

// A player stand-in: its state and the FFT it hands out are set by the test.
struct ScriptedSource : korvex::VisSource {
    int status = 1;
    bool hasChannel = true;
    SpectrumBinsArray bins{};
    int reads = 0;
    int Status() const override { return status; }
    bool GetData(SpectrumBinsArray& out) override {
        ++reads;
        if (!hasChannel)
            return false;
        out = bins;
        return true;
    }
};

const QRgb kBackground = qRgb(20, 24, 30);
const QRgb kPen = qRgb(0, 200, 220);
const QRgb kPeak = qRgb(150, 150, 150);

// The player bar's strip: a 392 × 11 panel in a shown window.
struct Strip {
    QWidget window;
    QWidget* panel;
    ScriptedSource source;
    Spectrum sp;
    explicit Strip(QSize size = QSize(392, 11))
        : panel(new QWidget(&window)), sp(&source, resizedPanel(panel, size), 30) {
        window.resize(size + QSize(20, 20));
        panel->move(10, 10);
        sp.setBkgColor(QColor(kBackground));
        sp.setPenColor(QColor(kPen));
        sp.setPenColor2(QColor(kPen));
        sp.setPenCenter(1.0f);
        window.show();
        QCoreApplication::processEvents();
    }
    static QWidget* resizedPanel(QWidget* panel, QSize size) {
        panel->resize(size);
        return panel;
    }
    // Loud bins for bars [first, last] of the current grouping, silence elsewhere.
    void loudBars(int first, int last) {
        source.bins.fill(0.0f);
        const int c = sp.bars().binsPerBar();
        for (int b = first * c; b <= std::min(last * c + c, 255); ++b)
            source.bins[b] = 10.0f;
    }
    QImage shown() {
        QCoreApplication::processEvents();
        return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Column x from top to bottom, as characters: B background, P pen, K peak, ? other.
    QString column(int x) const {
        QString s;
        for (int y = 0; y < sp.frame().height(); ++y) {
            const QRgb c = sp.frame().pixel(x, y) & 0xffffff;
            s += c == (kBackground & 0xffffff) ? u'B' : c == (kPen & 0xffffff) ? u'P' : c == (kPeak & 0xffffff) ? u'K' : u'?';
        }
        return s;
    }
};

} // namespace

TEST(Spectrum, StartsWithItsDefaults) {
    QWidget panel;
    panel.resize(392, 11);
    ScriptedSource source;
    Spectrum sp(&source, &panel, 30);
    EXPECT_EQ(sp.frame().size(), QSize(392, 11));
    EXPECT_EQ(sp.BitmapSpectrum().size(), QSize(392, 11));
    EXPECT_EQ(sp.interval(), 30);
    EXPECT_FALSE(sp.isDrawing());
    EXPECT_EQ(sp.LineCount(), 50);
    EXPECT_EQ(sp.LineWidth(), 3);
    EXPECT_EQ(sp.DrawType(), 1);
    EXPECT_EQ(sp.DrawX(), 2);
    EXPECT_EQ(sp.DrawY(), 0);
    EXPECT_FLOAT_EQ(sp.PeakFall(), 0.7f);
    EXPECT_FLOAT_EQ(sp.LineFall(), 3.0f);
    EXPECT_FLOAT_EQ(sp.mnogMatrix(), 0.8f);
    EXPECT_EQ(sp.PenColor(), QColor(24, 132, 8));
    EXPECT_EQ(sp.PenColor2(), QColor(255, 0, 0));
    EXPECT_EQ(sp.PeakColor(), QColor(150, 150, 150));
    EXPECT_EQ(sp.BkgColor(), QColor(Qt::black));
    EXPECT_TRUE(sp.FrmClear());
    EXPECT_FALSE(sp.UseBkg());

    korvex::applyPlayerBarSpectrumSettings(sp);
    EXPECT_EQ(sp.LineCount(), 100);
    EXPECT_FLOAT_EQ(sp.LineFall(), 1.9f);
    EXPECT_FLOAT_EQ(sp.mnogMatrix(), 0.7f);
    EXPECT_EQ(sp.PenColor(), QColor(103, 253, 254));
    EXPECT_EQ(sp.PenColor2(), QColor(51, 255, 255));
    EXPECT_FLOAT_EQ(sp.PenCenter(), 1.0f);
    EXPECT_EQ(sp.DrawX(), 2);  // kept
}

TEST(Spectrum, PatternRunsFromTopColourToPenColour) {
    QWidget panel;
    panel.resize(40, 20);
    ScriptedSource source;
    Spectrum sp(&source, &panel, 30);  // PenColor2 red at the top, PenColor green, centre 0.8
    const QImage& pattern = sp.BitmapSpectrum();
    EXPECT_EQ(pattern.pixel(5, 0), qRgb(255, 0, 0));
    const QColor middle = pattern.pixelColor(5, 8);  // half way down the 16 gradient rows
    EXPECT_NEAR(middle.red(), (255 + 24) / 2, 3);
    EXPECT_NEAR(middle.green(), 132 / 2, 3);
    EXPECT_EQ(pattern.pixel(5, 16), qRgb(24, 132, 8));  // below PenCenter: PenColor
    EXPECT_EQ(pattern.pixel(39, 19), qRgb(24, 132, 8));
    for (int y = 1; y < 16; ++y)
        EXPECT_LE(pattern.pixelColor(5, y).red(), pattern.pixelColor(5, y - 1).red()) << y;

    sp.setPenColor2(QColor(0, 0, 255));
    sp.StartDraw();  // a start rebuilds the pattern with the current colours
    EXPECT_EQ(sp.BitmapSpectrum().pixel(5, 0), qRgb(0, 0, 255));
    sp.StopDraw();
}

TEST(Spectrum, DrawsBarsAndPeaksInGivenColours) {
    Strip s;
    s.sp.setLineCount(100);
    s.sp.setLineFall(1.0f);  // falls of 0.5, 1.0, 1.5 ... land on halves
    s.sp.setPeakFall(0.5f);
    s.sp.setPeakColor(QColor(kPeak));
    s.sp.StartDraw();
    s.loudBars(0, 0);  // bins 0..2: bar 0 full, bar 1 partly through the shared bin 2
    s.sp.TimerTick();
    // Bar 0 in columns 2..4 (DrawX 2, LineWidth 3), one background column, bar 1 from 6.
    EXPECT_EQ(s.column(2), QStringLiteral("PPPPPPPPPPP"));
    EXPECT_EQ(s.column(4), QStringLiteral("PPPPPPPPPPP"));
    EXPECT_EQ(s.column(5), QStringLiteral("BBBBBBBBBBB"));
    EXPECT_EQ(s.column(0), QStringLiteral("BBBBBBBBBBB"));
    EXPECT_EQ(s.column(6), QStringLiteral("BBBPPPPPPPP"));  // (1/3 + 1) / 2 ^ 0.8 of 11 → 8
    EXPECT_EQ(s.column(10), QStringLiteral("BBBBBBBBBBB"));

    // Silence: the bar falls 0.5 to 10.5 (drawn 10, halves to even), the peak 0.5 to 10.5.
    s.source.bins.fill(0.0f);
    s.sp.TimerTick();
    EXPECT_EQ(s.column(3), QStringLiteral("BPPPPPPPPPP"));
    s.sp.TimerTick();  // bar 9.5 → 10 rows, peak 10 hidden under it
    EXPECT_EQ(s.column(3), QStringLiteral("BPPPPPPPPPP"));
    s.sp.TimerTick();  // bar 8.0, peak 9.5 → 10 (row 1)
    EXPECT_EQ(s.column(3), QStringLiteral("BKBPPPPPPPP"));
    s.sp.TimerTick();  // bar 6.0, peak 9.0
    EXPECT_EQ(s.column(3), QStringLiteral("BBKBBPPPPPP"));
    s.sp.TimerTick();  // bar 3.5 → 4, peak 8.5 → 8
    EXPECT_EQ(s.column(3), QStringLiteral("BBBKBBBPPPP"));
    korvex::test::saveSnapshot(s.sp.frame(), QStringLiteral("spectrum_peaks"));

    // The panel shows exactly the frame.
    EXPECT_EQ(s.shown(), s.sp.frame());

    s.sp.setPeakShow(false);
    s.sp.TimerTick();  // bar 0.5 → 0, no peak drawn
    EXPECT_EQ(s.column(3), QStringLiteral("BBBBBBBBBBB"));
}

TEST(Spectrum, LineCountOutOfRangeDrawsTheNearestCount) {
    {
        Strip s(QSize(60, 11));
        s.sp.setLineCount(2);
        EXPECT_EQ(s.sp.LineCount(), 3);
        s.source.bins.fill(10.0f);
        s.sp.StartDraw();
        s.sp.TimerTick();
        for (int x : {2, 4, 6, 8, 10, 12})
            EXPECT_EQ(s.column(x), QStringLiteral("PPPPPPPPPPP")) << x;
        for (int x : {5, 9, 13, 14, 20})
            EXPECT_EQ(s.column(x), QStringLiteral("BBBBBBBBBBB")) << x;
    }
    {
        Strip s(QSize(300, 11));
        s.sp.setPeakColor(QColor(kPeak));
        s.sp.setDrawType(0);  // one column per bar shows all of them
        s.sp.setLineCount(300);
        EXPECT_EQ(s.sp.LineCount(), 255);
        s.source.bins.fill(10.0f);
        s.sp.StartDraw();
        s.sp.TimerTick();
        EXPECT_EQ(s.column(1), QStringLiteral("BBBBBBBBBBB"));
        // Columns draw their peak after the bar, so a full column wears its marker on top.
        EXPECT_EQ(s.column(2), QStringLiteral("KPPPPPPPPPP"));
        EXPECT_EQ(s.column(256), QStringLiteral("KPPPPPPPPPP"));
        EXPECT_EQ(s.column(257), QStringLiteral("BBBBBBBBBBB"));
    }
}

TEST(Spectrum, TickFollowsThePlayState) {
    Strip s;
    s.sp.StartDraw();
    s.source.bins.fill(10.0f);
    s.sp.TimerTick();
    const QImage playing = s.sp.frame();
    EXPECT_EQ(s.column(3), QStringLiteral("PPPPPPPPPPP"));

    s.source.status = 2;  // paused: the last frame stays, no data is read
    s.source.bins.fill(0.0f);
    const int reads = s.source.reads;
    s.sp.TimerTick();
    EXPECT_EQ(s.sp.frame(), playing);
    EXPECT_EQ(s.source.reads, reads);

    for (int status : {0, -1}) {  // stopped or nothing open: cleared to the background
        s.source.status = status;
        s.sp.TimerTick();
        EXPECT_EQ(s.column(3), QStringLiteral("BBBBBBBBBBB")) << status;
        EXPECT_EQ(s.shown().pixel(3, 5), kBackground) << status;
    }

    // A player without a channel shows falling bars, not stale data.
    s.source.status = 1;
    s.source.hasChannel = false;
    s.source.bins.fill(10.0f);
    s.sp.TimerTick();
    EXPECT_EQ(s.column(3), QStringLiteral("BPPPPPPPPPP"));  // 11 − 1.5 = 9.5, drawn as 10

    s.sp.StopDraw();
    EXPECT_FALSE(s.sp.isDrawing());
    EXPECT_EQ(s.column(3), QStringLiteral("BBBBBBBBBBB"));
}

TEST(Spectrum, TimerDrawsWhileStarted) {
    Strip s;
    s.source.bins.fill(10.0f);
    s.sp.StartDraw();
    EXPECT_TRUE(s.sp.isDrawing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.source.reads >= 3 && s.shown().pixel(3, 5) == kPen; }, 10000));
    EXPECT_GE(s.source.reads, 3);  // a tick every 30 ms
    EXPECT_EQ(s.shown().pixel(3, 5), kPen);
    s.sp.StopDraw();
    const int reads = s.source.reads;
    QTest::qWait(100);  // a sleep: no tick may come after the stop, so nothing to wait for
    EXPECT_EQ(s.source.reads, reads);
}

namespace {

// The paint events a widget receives, with their areas.
struct PaintLog : QObject {
    QWidget* widget;
    QList<QRect> areas;
    explicit PaintLog(QWidget* w) : widget(w) { w->installEventFilter(this); }
    ~PaintLog() override { widget->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget && e->type() == QEvent::Paint)
            areas << static_cast<QPaintEvent*>(e)->rect();
        return false;
    }
    QRect united() const {
        QRect r;
        for (const QRect& a : areas)
            r = r.united(a);
        return r;
    }
};

} // namespace

// A frame the same as the one shown paints nothing; a changed one repaints the columns that
// changed and nothing under the strip.
TEST(Spectrum, RepaintsOnlyWhatChanged) {
    Strip s;
    s.sp.setLineCount(100);
    s.sp.StartDraw();
    s.sp.PauseDraw();  // the test's own ticks only
    s.source.bins.fill(0.0f);
    s.sp.TimerTick();
    QCoreApplication::processEvents();
    PaintLog strip(s.panel), window(&s.window);
    for (int i = 0; i < 3; ++i) {
        s.sp.TimerTick();  // silence again: the same frame
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(strip.areas.isEmpty());

    s.loudBars(5, 5);  // bars 4 and 6 share a bin with bar 5: columns 18 … 28 light up
    s.sp.TimerTick();
    QCoreApplication::processEvents();
    ASSERT_FALSE(strip.areas.isEmpty());
    EXPECT_GE(strip.united().left(), 18);
    EXPECT_LE(strip.united().right(), 28);
    EXPECT_TRUE(window.areas.isEmpty());  // the window under the strip is not painted
    EXPECT_EQ(s.shown(), s.sp.frame());
}

// The timer runs while drawing is on and the strip can be seen; a paused strip keeps its frame.
TEST(Spectrum, TicksOnlyWhileTheStripCanBeSeen) {
    Strip s;
    s.source.bins.fill(10.0f);
    s.sp.StartDraw();
    ASSERT_TRUE(s.sp.isTicking());
    struct Way {
        const char* name;
        std::function<void()> leave, back;
    } const ways[] = {
        {"strip hidden", [&] { s.panel->hide(); }, [&] { s.panel->show(); }},
        {"window hidden", [&] { s.window.hide(); }, [&] { s.window.show(); }},
        {"window minimised", [&] { s.window.showMinimized(); }, [&] { s.window.showNormal(); }},
        {"strip without height", [&] { s.panel->resize(392, 0); }, [&] { s.panel->resize(392, 11); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.leave();
        QCoreApplication::processEvents();
        EXPECT_FALSE(s.sp.isTicking());
        EXPECT_TRUE(s.sp.isDrawing());
        way.back();
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.sp.isTicking(); }, 5000));
    }
    s.sp.TimerTick();
    const QImage playing = s.sp.frame();
    s.sp.PauseDraw();
    EXPECT_FALSE(s.sp.isTicking());
    EXPECT_FALSE(s.sp.isDrawing());
    EXPECT_EQ(s.sp.frame(), playing);
    s.panel->hide();
    s.panel->show();
    EXPECT_FALSE(s.sp.isTicking());
    s.sp.StartDraw();
    EXPECT_TRUE(s.sp.isTicking());
    s.sp.StopDraw();
    EXPECT_FALSE(s.sp.isTicking());
}

TEST(Spectrum, StartResetsReferencesButKeepsBars) {
    Strip s;
    s.sp.setMnogMatrix(0.5f);
    s.sp.StartDraw();
    EXPECT_FLOAT_EQ(s.sp.bars().PickData2[1], 0.5f * 0.930f);
    s.source.bins.fill(10.0f);
    s.sp.TimerTick();
    EXPECT_FLOAT_EQ(s.sp.bars().PickData2[1], 10.3f);  // lifted by the loud frame
    const float bar = s.sp.bars().FFTFallOff[0];

    korvex::restartSpectrum(s.sp, QColor(1, 2, 3));
    EXPECT_EQ(s.sp.BkgColor(), QColor(1, 2, 3));
    EXPECT_FLOAT_EQ(s.sp.bars().PickData2[1], 0.5f * 0.930f);
    EXPECT_EQ(s.sp.bars().FFTFallOff[0], bar);
    EXPECT_TRUE(s.sp.isDrawing());

    korvex::followThemeColours(s.sp, QColor(200, 100, 0), QColor(1, 2, 3));
    EXPECT_EQ(s.sp.BitmapSpectrum().pixel(0, 0), qRgb(200, 100, 0));
    EXPECT_EQ(s.sp.BitmapSpectrum().pixel(0, 10), qRgb(200, 100, 0));
    s.sp.StopDraw();
}

TEST(Spectrum, BackgroundPictureAndFollowingThePanelSize) {
    Strip s;
    QImage picture(392, 11, QImage::Format_RGB32);
    picture.fill(qRgb(60, 0, 60));
    s.sp.SetBackGround(true, picture);
    s.sp.Clear();
    EXPECT_EQ(s.sp.frame().pixel(100, 5), qRgb(60, 0, 60));
    s.sp.SetBackGround(false, QImage());
    s.sp.Clear();
    EXPECT_EQ(s.sp.frame().pixel(100, 5), kBackground);

    s.panel->resize(200, 20);  // a layout resizes the strip: frame and pattern follow
    QCoreApplication::processEvents();
    EXPECT_EQ(s.sp.frame().size(), QSize(200, 20));
    EXPECT_EQ(s.sp.BitmapSpectrum().size(), QSize(200, 20));
    s.sp.setHeight(11);
    EXPECT_EQ(s.panel->size(), QSize(200, 11));
    EXPECT_EQ(s.sp.frame().size(), QSize(200, 11));
}

TEST(Spectrum, PlayerBarLookRendersToPicture) {
    // The strip as the player shows it, fed with a falling music-like spectrum for some
    // frames; the picture is kept for looking at when snapshots are asked for.
    Strip s;
    korvex::applyPlayerBarSpectrumSettings(s.sp);
    korvex::restartSpectrum(s.sp, QColor(kBackground));
    for (int frame = 0; frame < 12; ++frame) {
        for (int b = 0; b < 256; ++b)
            s.source.bins[b] = float(0.4 * std::exp(-b / 40.0) * (1.0 + 0.8 * std::sin(b * 0.7 + frame)) *
                                     (frame < 8 ? 1.0 : 0.2));
        s.sp.TimerTick();
    }
    const QImage image = s.sp.frame();
    korvex::test::saveSnapshot(image.scaled(image.size() * 4), QStringLiteral("spectrum_player_bar"));
    int lit = 0;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 10) != kBackground)
            ++lit;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(image.pixel(0, 10), kBackground);  // DrawX keeps the first columns free
}

TEST(Spectrum, ThemeColourComesFromTheProgressBar) {
    // A player bar (Panel4) with the spectrum strip (Panel39) above the position bar
    // (progressbar1); the theme step paints the bars in the progress bar's active colour.
    QWidget playerBar;
    playerBar.resize(520, 56);
    playerBar.setAutoFillBackground(true);
    QPalette palette = playerBar.palette();
    palette.setColor(QPalette::Window, QColor(kBackground));
    playerBar.setPalette(palette);
    auto* strip = new QWidget(&playerBar);
    strip->setGeometry(64, 12, 392, 11);
    auto* progress = new korvex::PictureBar(&playerBar);
    progress->setObjectName(QStringLiteral("progressbar1"));
    progress->setGeometry(64, 32, 392, 5);
    progress->setActiveColor(QColor(255, 140, 40));
    progress->setInactiveColor(QColor(60, 64, 72));
    progress->setMax(215);
    progress->setPosition(83);
    ScriptedSource source;
    Spectrum sp(&source, strip, 30);
    korvex::applyPlayerBarSpectrumSettings(sp);
    playerBar.show();
    korvex::followThemeColours(sp, progress->ActiveColor(), playerBar.palette().color(QPalette::Window));
    for (int frame = 0; frame < 6; ++frame) {
        for (int b = 0; b < 256; ++b)
            source.bins[b] = float(0.5 * std::exp(-b / 50.0) * (1.1 + std::sin(b * 0.45 + frame * 0.9)));
        sp.TimerTick();
    }
    for (float& bin : source.bins)
        bin *= 0.05f;
    sp.TimerTick();  // one quieter frame so peaks stand above the falling bars
    QCoreApplication::processEvents();
    const QImage image = playerBar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    korvex::test::saveSnapshot(image.scaled(image.size() * 2), QStringLiteral("player_bar_mockup"));
    int orangeFeet = 0, greyPeaks = 0;
    for (int x = 64; x < 64 + 392; ++x) {
        orangeFeet += image.pixel(x, 12 + 10) == qRgb(255, 140, 40);
        for (int y = 12; y < 23; ++y)
            greyPeaks += image.pixel(x, y) == kPeak;
    }
    EXPECT_GT(orangeFeet, 100);
    EXPECT_GT(greyPeaks, 100);
    EXPECT_EQ(image.pixel(64 + 10, 34), qRgb(255, 140, 40));      // filled position
    EXPECT_EQ(image.pixel(64 + 300, 34), qRgb(60, 64, 72));       // rest of the track
    EXPECT_EQ(image.pixel(30, 30), kBackground);
    sp.StopDraw();
}
