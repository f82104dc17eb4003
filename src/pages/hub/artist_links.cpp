/*
 * Builds the artist-links side page: a plain-text heading and four buttons stacked in the page's
 * column. Each button's click builds a search address for the current trimmed artist (from
 * HubAddresses, or from the web-search pattern) and passes it to openExternal, then closes the
 * side panel. setArtist() updates the heading and enables the buttons only when there is an artist
 * to search for.
 */
#include "pages/hub/artist_links.h"

#include "core/lang/interface_texts.h"
#include "ui/named_widget.h"
#include "ui/navigator.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvex {
namespace {

// Interface text numbers for the four captions, looked up through itext.
constexpr int kYouTube = 710;
constexpr int kGooglePlay = 711;
constexpr int kTwitter = 712;
constexpr int kInternet = 713;

// A full-width, 36 px high text-only button marked with the "sideMenu" property. It takes no
// keyboard focus.
QToolButton* linkButton(QWidget* page, const char* name, int text) {
    auto* b = named(new QToolButton(page), name);
    b->setText(itext(text));
    b->setProperty("sideMenu", true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFixedHeight(36);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ArtistLinks::ArtistLinks(QWidget* page, HubAddresses addresses, Navigator& navigator,
                         std::function<QString()> webPattern,
                         std::function<void(const QUrl&)> openExternal, QObject* parent)
    : QObject(parent), addresses_(std::move(addresses)), navigator_(navigator),
      webPattern_(std::move(webPattern)), openExternal_(std::move(openExternal)) {
    // Without a page nothing is built or connected. open() still does nothing while the artist is
    // empty.
    if (!page)
        return;
    // The page's own vertical layout is reused when it has one, so the links follow whatever it
    // already holds.
    auto* col = qobject_cast<QVBoxLayout*>(page->layout());
    if (!col) {
        col = new QVBoxLayout(page);
        col->setContentsMargins(0, 6, 0, 6);
        col->setSpacing(0);
    }
    heading_ = named(new QLabel(page), "ArtistLinksHeading");
    heading_->setTextFormat(Qt::PlainText);
    heading_->setContentsMargins(14, 8, 8, 8);
    heading_->setWordWrap(true);
    youTube_ = linkButton(page, "SpeedButton53", kYouTube);
    googlePlay_ = linkButton(page, "SpeedButton55", kGooglePlay);
    twitter_ = linkButton(page, "SpeedButton56", kTwitter);
    web_ = linkButton(page, "SpeedButton58", kInternet);
    col->addWidget(heading_);
    for (QToolButton* b : {youTube_, googlePlay_, twitter_, web_})
        col->addWidget(b);
    col->addStretch(1);
    // The lambdas read artist_ when clicked, so a later setArtist() applies to them without
    // reconnecting.
    connect(youTube_, &QToolButton::clicked, this,
            [this] { open(addresses_.youTubeSearch(artist_)); });
    // withLanguage is false, so this address has no "&hl=" part.
    connect(googlePlay_, &QToolButton::clicked, this,
            [this] { open(addresses_.googlePlaySearch(artist_, false)); });
    connect(twitter_, &QToolButton::clicked, this,
            [this] { open(addresses_.twitterSearch(artist_)); });
    connect(web_, &QToolButton::clicked, this, [this] {
        // The pattern is fetched on every click, so a changed setting applies at once. With no
        // pattern, webSearchAddress gets an empty one and returns an invalid address, which open()
        // ignores.
        open(webSearchAddress(webPattern_ ? webPattern_() : QString(), artist_));
    });
    // The page starts with an empty heading and all four buttons disabled.
    setArtist(QString());
}

void ArtistLinks::setArtist(const QString& artist) {
    // A name of only spaces counts as no artist and disables the buttons.
    artist_ = artist.trimmed();
    if (heading_)
        heading_->setText(artist_);
    for (QToolButton* b : {youTube_, googlePlay_, twitter_, web_})
        if (b)
            b->setEnabled(!artist_.isEmpty());
}

void ArtistLinks::open(const QUrl& address) {
    // An invalid address leaves the side panel open. Without an openExternal hook the panel still
    // closes.
    if (artist_.isEmpty() || !address.isValid())
        return;
    if (openExternal_)
        openExternal_(address);
    navigator_.closeSidePanel();
}

} // namespace korvex
