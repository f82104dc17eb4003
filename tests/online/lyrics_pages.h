// Pages in the shapes of the two lyrics sites (made up here, trimmed to what the reading of
// lyrics meets: site boxes, links, scripts, comments, entities), for the lyrics tests.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringConverter>

namespace korvex::test {

// An AZLyrics-shaped page: the lyrics in a plain div between the site's boxes.
inline QByteArray azLyricsPage() {
    return R"html(<!DOCTYPE html>
<html><head><title>Queen - Don't Stop Me Now Lyrics</title>
<script>var hidden = "SCRIPT TEXT<br>"; document.write("WRITTEN<br>");</script>
<style>.lyrics:after { content: "STYLE TEXT<br>"; }</style></head>
<body>
<div class="container main-page"><div class="row"><div class="col-xs-12 col-lg-8 text-center">
<div class="div-share noprint"><a href="https://share.example/q">Share</a><br></div>
<div class="ringtone"><a href="/ringtone" target="_blank">Send to your phone</a></div>
<b>"Don&#39;t Stop Me Now"</b><br>
<div>
<!-- Usage of this content by third parties is not allowed.<br>COMMENT TEXT -->
Tonight I&#39;m gonna have myself<br>
A real good time &amp; I feel alive<br>
<br>
<i>[Chorus:]</i> Don&#39;t stop me now<br>
Click <a href="javascript:alert('x')">here</a> for more<br>
I&apos;m having such a good time
</div>
<br><br>
<div class="smt">Writer(s): Freddie Mercury<br></div>
<div class="smt"><a href="/submit">Submit Corrections</a><br>Thanks to someone<br></div>
</div></div></div>
</body></html>)html";
}

inline QString azLyricsText() {
    return QStringLiteral("\"Don't Stop Me Now\"\n"
                          "Tonight I'm gonna have myself\n"
                          "A real good time & I feel alive\n"
                          "\n"
                          "[Chorus:] Don't stop me now\n"
                          "I'm having such a good time");
}

// A Lyricsworld-shaped page, in windows-1251 as its meta tag says: the lyrics in a paragraph
// between named boxes.
inline QByteArray lyricsworldPage() {
    const QString html = QStringLiteral(
        R"html(<html><head><meta http-equiv="Content-Type" content="text/html; charset=windows-1251">
<title>Кино - Группа крови</title></head><body>
<div class="header"><a href="/">Lyricsworld</a><br></div>
<h1>Кино &mdash; Группа крови</h1>
<div class="share">Поделиться<br></div>
<div>
<p id="text">Тёплое место, но улицы ждут<br>
Отпечатков наших ног<br>
<br>
Группа крови на рукаве</p>
</div>
<div class="ads">Реклама<br>ещё реклама<br></div>
</body></html>)html");
    QStringEncoder encoder("windows-1251");
    return encoder.encode(html);
}

inline QString lyricsworldText() {
    return QStringLiteral("Тёплое место, но улицы ждут\n"
                          "Отпечатков наших ног\n"
                          "\n"
                          "Группа крови на рукаве");
}

// A page of another layout: the words in paragraphs, not lines broken by <br>.
inline QByteArray otherLayoutPage() {
    return R"html(<html><body><div class="lyrics"><p>First line</p><p>Second line</p>
<script>document.write("line<br>other<br>")</script></div></body></html>)html";
}

} // namespace korvex::test
