/*
 * Pulls lyrics out of an HTML page with libxml2. The page is parsed leniently in a guessed
 * encoding. LineWalker then cuts the tree into lines at block elements and <br>, flagging each
 * line for breaks on either side, links inside it and whether it lies in an excluded box.
 * extractLyrics keeps only lines touched by a <br> that hold no link and are not excluded, and
 * joins them with newlines. charsetOfContentType reads the charset of a Content-Type value.
 */
#include "online/lyrics/lyrics_extract.h"

#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <limits>
#include <memory>
#include <mutex>

namespace korvex {
namespace {

bool isNamed(const xmlNode* n, const char* name) {
    // The name compare ignores case; a node without a name never matches.
    return n->name && xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool isAnyOf(const xmlNode* n, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (isNamed(n, name))
            return true;
    return false;
}

// Elements whose content is never text of the page: code, styles, embedded objects, forms.
bool isSkipped(const xmlNode* n) {
    return isAnyOf(n, {"script", "style", "noscript", "template", "head", "title", "iframe",
                       "object", "embed", "svg", "math", "select", "textarea", "button", "canvas",
                       "video", "audio"});
}

// Elements that start and end a line of their own.
bool isBlock(const xmlNode* n) {
    return isAnyOf(n, {"html",       "body",       "div",    "p",      "h1",       "h2",
                       "h3",         "h4",         "h5",     "h6",     "ul",       "ol",
                       "li",         "dl",         "dt",     "dd",     "table",    "thead",
                       "tbody",      "tfoot",      "tr",     "td",     "th",       "caption",
                       "section",    "article",    "header", "footer", "nav",      "aside",
                       "main",       "blockquote", "pre",    "form",   "fieldset", "figure",
                       "figcaption", "address",    "center", "hr",     "details",  "summary",
                       "menu"});
}

bool hasAttribute(const xmlNode* n, const char* name) {
    return xmlHasProp(n, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

bool hasClass(const xmlNode* n, const QString& token) {
    // xmlGetProp returns a copy, freed only after it is converted to a QString.
    xmlChar* value = xmlGetProp(n, reinterpret_cast<const xmlChar*>("class"));
    if (!value)
        return false;
    const QString classes = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    // Only spaces separate the class tokens here.
    return classes.split(u' ', Qt::SkipEmptyParts).contains(token, Qt::CaseInsensitive);
}

struct Line {
    QString text;
    bool brBefore = false; // a <br> ends the line before it
    bool brAfter = false;  // a <br> ends it
    bool link = false;     // it holds a link
    bool excluded = false; // it lies in one of the site's boxes
};

class LineWalker {
public:
    explicit LineWalker(LyricsSite site) : site_(site) {}

    // The depth-first walk is iterative, so a deeply nested page cannot exhaust the stack. enter
    // runs going down and leave after the children. The walk ends when it climbs back to root,
    // never visiting root's siblings.
    void walk(const xmlNode* root) {
        const xmlNode* n = root;
        while (n) {
            if (enter(n) && n->children) {
                n = n->children;
                continue;
            }
            while (n) {
                leave(n);
                if (n == root) {
                    n = nullptr;
                } else if (n->next) {
                    n = n->next;
                    break;
                } else {
                    n = n->parent;
                }
            }
        }
        // Flushes the last open line.
        breakLine(false);
    }

    const QList<Line>& lines() const { return lines_; }

private:
    bool isSiteBox(const xmlNode* n) const {
        return site_ == LyricsSite::AzLyrics && isNamed(n, "div") &&
               hasClass(n, QStringLiteral("smt"));
    }
    bool isLink(const xmlNode* n) const { return isNamed(n, "a") && hasAttribute(n, "href"); }

    bool excludedHere() const {
        if (site_ == LyricsSite::AzLyrics)
            return boxDepth_ > 0;
        // For sites other than AzLyrics, a line is excluded when the innermost open block is a div
        // that carries any attribute.
        return !blocks_.isEmpty() && isNamed(blocks_.back(), "div") && blocks_.back()->properties;
    }

    // Ends the current line and starts the next one, which inherits the break as brBefore and the
    // open link and box state. For example, "a<br>b" gives "a" with brAfter and "b" with brBefore.
    void breakLine(bool atBr) {
        current_.brAfter = atBr;
        lines_.append(std::move(current_));
        current_ = Line{};
        current_.brBefore = atBr;
        current_.link = linkDepth_ > 0;
        current_.excluded = excludedHere();
    }

    // Returns whether the node's children are walked.
    bool enter(const xmlNode* n) {
        if (n->type == XML_TEXT_NODE) {
            if (n->content)
                current_.text += QString::fromUtf8(reinterpret_cast<const char*>(n->content));
            return false;
        }
        // Non-element nodes add nothing.
        if (n->type != XML_ELEMENT_NODE)
            return false; // comments, processing instructions, CDATA of code
        if (isSkipped(n))
            return false;
        if (isNamed(n, "br")) {
            breakLine(true);
            return false;
        }
        // A block always starts a fresh line, so its text never joins the text before it.
        if (isBlock(n)) {
            breakLine(false);
            blocks_.append(n);
            if (isSiteBox(n))
                ++boxDepth_;
            current_.excluded = excludedHere();
        } else if (isLink(n)) {
            ++linkDepth_;
            // Marking the line drops it entirely later, even when only part of it is link text.
            current_.link = true;
        }
        return true;
    }

    void leave(const xmlNode* n) {
        // These are exactly the nodes for which enter opened nothing, so nothing is undone for
        // them.
        if (n->type != XML_ELEMENT_NODE || isSkipped(n) || isNamed(n, "br"))
            return;
        if (isBlock(n)) {
            breakLine(false);
            if (!blocks_.isEmpty())
                blocks_.removeLast();
            if (isSiteBox(n))
                --boxDepth_;
            current_.excluded = excludedHere();
        } else if (isLink(n)) {
            --linkDepth_;
        }
    }

    LyricsSite site_;
    QList<Line> lines_;
    Line current_;
    QList<const xmlNode*> blocks_;
    int boxDepth_ = 0;
    int linkDepth_ = 0;
};

void quiet(void*, const char*, ...) {}
void quietStructured(void*, xmlErrorPtr) {}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

std::unique_ptr<xmlDoc, DocFree> parse(const QByteArray& html, const char* encoding) {
    // RECOVER still builds a tree from broken markup, NOERROR and NOWARNING keep libxml2 quiet,
    // and NONET forbids network fetches during the parse.
    constexpr int kOptions =
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    return std::unique_ptr<xmlDoc, DocFree>(
        htmlReadMemory(html.constData(), int(html.size()), nullptr, encoding, kOptions));
}

// The charset a page names in its head: <meta charset="…"> or the Content-Type of
// <meta http-equiv>. libxml2 does not always act on these for a page read from memory.
QByteArray metaCharset(const QByteArray& html) {
    static const QRegularExpression re(
        QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // The head comes first; a meta tag further down is not the page's own.
    const QString head = QString::fromLatin1(html.left(8192));
    const QRegularExpressionMatch m = re.match(head);
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QByteArray charsetOfContentType(const QByteArray& contentType) {
    // The parameter name matches in any case and the first charset wins. For example, "text/html;
    // Charset='windows-1251'" gives "windows-1251"; no charset gives an empty result.
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (!part.toLower().startsWith("charset="))
            continue;
        QByteArray value = part.mid(8).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return {};
}

QString extractLyrics(const QByteArray& html, LyricsSite site, const QByteArray& charset) {
    static std::once_flag init;
    // xmlInitParser runs once per process, even when several threads call this at the same time.
    std::call_once(init, [] { xmlInitParser(); });
    // htmlReadMemory takes an int length, so a larger page is refused here.
    if (html.isEmpty() || html.size() > std::numeric_limits<int>::max())
        return {};
    // The error handlers are per thread in libxml2: a broken page is not worth a log line.
    xmlSetGenericErrorFunc(nullptr, quiet);
    xmlSetStructuredErrorFunc(nullptr, quietStructured);

    // Encoding priority: the given charset, then the page's meta tag, then UTF-8 when the bytes
    // are valid UTF-8. Otherwise libxml2 decides.
    QByteArray encoding = charset;
    if (encoding.isEmpty())
        encoding = metaCharset(html);
    if (encoding.isEmpty() && isValidUtf8(html))
        encoding = "UTF-8";
    auto doc = parse(html, encoding.isEmpty() ? nullptr : encoding.constData());
    if (!doc && !encoding.isEmpty())
        doc = parse(html, nullptr); // a charset name libxml2 does not know: let the page say
    if (!doc)
        return {};
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        return {};

    LineWalker walker(site);
    walker.walk(root);

    QStringList out;
    for (const Line& line : walker.lines()) {
        // A line between two blocks with no <br> is dropped, as are link lines and excluded lines.
        if (!(line.brBefore || line.brAfter) || line.link || line.excluded)
            continue;
        const QString text = line.text.simplified();
        if (text.isEmpty()) {
            // A blank line is one written as two breaks in a row, not the gap at a block's edge.
            if (line.brBefore && line.brAfter && !out.isEmpty() && !out.back().isEmpty())
                out.append(QString());
            continue;
        }
        out.append(text);
    }
    // Trailing blank lines are removed.
    while (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out.join(u'\n');
}

} // namespace korvex
