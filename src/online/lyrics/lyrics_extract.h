// The lyrics on a lyrics site's page as plain text. The page is parsed as HTML by libxml2's
// forgiving parser, as a browser reads it; its text is cut into lines at every <br> and at the
// edges of block elements, and the lines that make the lyrics are kept:
//  - a line beside a <br>: the sites write lyrics as lines broken by <br>;
//  - but not a line that holds a link (an <a> with an address: navigation, sharing, notes);
//  - AZLyrics: nor a line inside a div of class "smt" (the site's boxes around the lyrics);
//    Lyricsworld: nor a line whose own block is a div with attributes (its named boxes).
// Entities are decoded ("&#39;" is an apostrophe); scripts, styles and comments never reach
// the text; blank lines between stanzas stay, one at most, and none lead or trail.
#pragma once
#include "online/lyrics/lyrics_site.h"

#include <QByteArray>
#include <QString>

namespace korvex {

// The lyrics, lines joined by "\n"; empty when no line of the page qualifies. `charset` is the
// one the server named; without it the page's meta tag decides, else a page of valid UTF-8 is
// UTF-8.
// Reentrant: it may run on any thread.
QString extractLyrics(const QByteArray& html, LyricsSite site, const QByteArray& charset = {});

// The charset a Content-Type header names ("text/html; charset=windows-1251"); empty when none.
QByteArray charsetOfContentType(const QByteArray& contentType);

} // namespace korvex
