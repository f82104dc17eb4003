#include "shell/base_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace korvex {
namespace {

struct Colours {
    const char* window;
    const char* surface;
    const char* raised;
    const char* text;
    const char* muted;
    const char* accent;
    const char* line;
};

constexpr Colours kDark{"#15181e", "#1c2028", "#242a34", "#e8ecf2", "#9aa4b5", "#4f8cff", "#2c323d"};
constexpr Colours kWhite{"#f4f6f9", "#ffffff", "#e9edf3", "#1d2430", "#6b7586", "#2f6fed", "#dfe4eb"};

QString sheet(const Colours& c) {
    // The header, the player bar and the side panel keep the dark chrome in both looks; the
    // content follows the look.
    QString s = QStringLiteral(R"(
#Panel1 { background: #1b1f27; border-bottom: 1px solid #0e1014; }
#Panel1Caption { color: #e8ecf2; font-size: 17px; font-weight: 600; }
#Panel36 { background: #2a303b; border-radius: 17px; }
#Edit13 { background: transparent; color: #e8ecf2; border: none; font-size: 13px; }
#Panel4 { background: #1b1f27; border-top: 1px solid #0e1014; }
#ImageEnView3 { background: #2a303b; border-radius: 6px; }
#Panel39 { background: transparent; }
QToolButton { border: none; border-radius: 8px; padding: 2px; }
QToolButton:hover { background: rgba(255,255,255,0.08); }
QToolButton:pressed { background: rgba(255,255,255,0.14); }
QToolButton[accent="true"] { background: @accent; border-radius: 22px; }
QToolButton[accent="true"]:hover { background: #6a9dff; }
#SplitView1 { background: #1f242d; border-right: 1px solid #0e1014; }
#Panel108 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2b4a8a, stop:1 #1f242d); }
#Panel108Title { color: #ffffff; font-size: 20px; font-weight: 700; }
#SplitView1 QLabel, #SplitView1 QCheckBox, #SplitView1 QRadioButton, #SplitView1 QToolButton { color: #d5dbe5; }
#SplitView1 #SpeedButton75 { color: #c9d1de; text-align: left; padding-left: 10px; }
#SplitView1 QListWidget, #SplitView1 QListView, #SplitView1 QTreeView, #SplitView1 QLineEdit,
#SplitView1 QSpinBox, #SplitView1 QComboBox { background: #2a303b; color: #e8ecf2;
    border: 1px solid #3a4150; border-radius: 4px; selection-background-color: @accent; }
#SplitView1 QPushButton { background: #2a303b; color: #e8ecf2; border: 1px solid #3a4150;
    border-radius: 6px; padding: 5px 10px; }
#SplitView1 QPushButton:hover { background: #343b48; }
#SplitView1 QPushButton:disabled { color: #6b7380; }
QToolButton[sideMenu="true"] { color: #d5dbe5; text-align: left; padding-left: 14px;
    font-size: 13px; border-radius: 0; }
QToolButton[sideMenu="true"]:hover { background: #2a303b; }
#ScrollBox7, #ScrollBox7 > QWidget > QWidget { background: transparent; }
#ContentArea { background: @window; }
#Panel75 { background: @raised; border-bottom: 1px solid @line; }
#Label88 { color: @text; font-size: 13px; }
#Button37 { background: @accent; color: white; border: none; border-radius: 6px; padding: 6px 16px; }
#Button37:hover { background: #6a9dff; }
#Label197 { color: @muted; font-size: 14px; }
)");
    s.replace(QStringLiteral("@window"), QLatin1String(c.window));
    s.replace(QStringLiteral("@raised"), QLatin1String(c.raised));
    s.replace(QStringLiteral("@text"), QLatin1String(c.text));
    s.replace(QStringLiteral("@muted"), QLatin1String(c.muted));
    s.replace(QStringLiteral("@accent"), QLatin1String(c.accent));
    s.replace(QStringLiteral("@line"), QLatin1String(c.line));
    return s;
}

QPalette palette(const Colours& c) {
    QPalette p;
    const auto col = [](const char* hex) { return QColor(QLatin1String(hex)); };
    p.setColor(QPalette::Window, col(c.window));
    p.setColor(QPalette::Base, col(c.surface));
    p.setColor(QPalette::AlternateBase, col(c.raised));
    p.setColor(QPalette::Button, col(c.raised));
    p.setColor(QPalette::WindowText, col(c.text));
    p.setColor(QPalette::Text, col(c.text));
    p.setColor(QPalette::ButtonText, col(c.text));
    p.setColor(QPalette::PlaceholderText, col(c.muted));
    p.setColor(QPalette::Highlight, col(c.accent));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, col(c.raised));
    p.setColor(QPalette::ToolTipText, col(c.text));
    return p;
}

} // namespace

void applyBaseLook(const QString& selector) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    if (selector != u"0" && selector != u"1")
        return; // the plain system look
    const Colours& c = selector == u"0" ? kDark : kWhite;
    app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app->setPalette(palette(c));
    app->setStyleSheet(sheet(c));
}

} // namespace korvex
