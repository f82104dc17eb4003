// What the VK page files share: the interface texts they cite and the widget makers that make
// their controls look alike. Internal to src/pages/vk.
#pragma once
#include "core/lang/interface_texts.h"
#include "ui/named_widget.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex::vk_page {

// Texts of these pages beyond the load-time table.
namespace Text {
// Indices into the interface text table, as looked up with `itext` by the VK page files.
inline constexpr int Vk = 164;
inline constexpr int Title = 165;
inline constexpr int Artist = 166;
inline constexpr int MyAudio = 167;
inline constexpr int Popular = 168;
inline constexpr int SignIn = 169;
inline constexpr int SearchResults = 173;
inline constexpr int DeleteQuestion = 176;
inline constexpr int Recommendations = 178;
inline constexpr int Friends = 183;
inline constexpr int DownloadFolder = 187;
inline constexpr int Choose = 188;
inline constexpr int Albums = 190;
inline constexpr int NewAlbumTitle = 197;
inline constexpr int Back = 285;
inline constexpr int NoticeText = 342;
inline constexpr int NoticeCheck = 343;
inline constexpr int NoticeDownload = 344;
inline constexpr int NoticeCancel = 345;
inline constexpr int DownloadsPlaylist = 347;
inline constexpr int ChooseFolderFirst = 348;
inline constexpr int Menu = 349;
inline constexpr int TracksCount = 374;
inline constexpr int NotSetUp = 588;
inline constexpr int BroadcastSwitch = 589;
inline constexpr int PageSize = 590;
inline constexpr int Downloading = 591;
inline constexpr int DownloadFailed = 592;
inline constexpr int DownloadsDone = 593;
inline constexpr int StopDownload = 594;
} // namespace Text

// 4 × 1024 × 1024 = 4,194,304 bytes.
inline constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;

// Makes one side-menu entry. It is a flat, text-only button with a fixed height of 36 px that
// fills the width. It carries the dynamic property "sideMenu" and takes no keyboard focus.
inline QToolButton* entryButton(QWidget* parent, const char* name) {
    auto* b = named(new QToolButton(parent), name);
    b->setProperty("sideMenu", true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFixedHeight(36);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

inline QLabel* plainLabel(QWidget* parent, const char* name) {
    auto* l = named(new QLabel(parent), name);
    // Plain text, so names coming from the network are never read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Reuses the page's vertical layout when it already has one, so several builders can append to the
// same column. Otherwise it creates one with 8/6 px margins and 6 px spacing.
inline QVBoxLayout* columnOf(QWidget* page) {
    if (auto* box = qobject_cast<QVBoxLayout*>(page->layout()))
        return box;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(6);
    return col;
}

// Megabytes with one decimal. For example, 1,572,864 bytes gives 1,572,864 / 1,048,576 = 1.5, so
// "1.5 MB".
inline QString bytesText(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) +
           QStringLiteral(" MB");
}

} // namespace korvex::vk_page
