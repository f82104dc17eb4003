/*
 * Fills the settings notebook's about and file pages, each one only if the notebook has it. The
 * about page shows the window icon and the version text, plus a link that starts the update check
 * when a callback is given. The file page offers the web searches named in the program settings,
 * and a link that launches the first-start assistant. Links are plain labels made clickable by an
 * event filter. Choosing a web search writes both its pattern and its index back into the
 * settings.
 */
#include "pages/settings/about_file_pages.h"

#include "core/lang/interface_texts.h"
#include "core/settings.h"
#include "pages/settings/sibling_programs.h"
#include "ui/notebook_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace korvex {
namespace {

// A label styled as a link: underlined, in the palette's link colour, with a pointing hand. Plain
// text, so the caption never renders as markup.
QLabel* link(QWidget* parent, const char* name, int text) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setText(itext(text));
    l->setCursor(Qt::PointingHandCursor);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    l->setForegroundRole(QPalette::Link);
    return l;
}

// A label that acts on a click (the sibling links are labels, like their captions).
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}
    // Runs the action on the release of any mouse button over the watched object. It still hands
    // the event to the base filter, which lets the label handle it normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            act_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> act_;
};

} // namespace

// KORVEX_VERSION must be defined as a string literal at build time; the about text places it
// between texts 162 and 163.
QString programVersion() { return QStringLiteral(KORVEX_VERSION); }

AboutFilePages::AboutFilePages(QStackedWidget* nb, ProgramSettings& settings, const QUrl& helpPage,
                               std::function<void()> checkForUpdates, QObject* parent)
    : QObject(parent), settings_(settings), helpPage_(helpPage) {
    if (QWidget* about = notebookPage(nb, QStringLiteral("about"))) {
        auto* col = new QVBoxLayout(about);
        col->setContentsMargins(16, 16, 16, 16);
        // The program's own icon (a picture, so no font can lack it).
        const QIcon icon = QApplication::windowIcon();
        // With no window icon set, the picture and its spacing are left out rather than shown as
        // an empty box.
        if (!icon.isNull()) {
            auto* picture = new QLabel(about);
            picture->setObjectName(QStringLiteral("aboutIcon"));
            picture->setPixmap(icon.pixmap(QSize(64, 64)));
            col->addWidget(picture);
            col->addSpacing(8);
        }
        aboutText = new QLabel(about);
        aboutText->setObjectName(QStringLiteral("Label186"));
        aboutText->setTextFormat(Qt::PlainText);
        aboutText->setWordWrap(true);
        aboutText->setText(itext(162) + programVersion() + itext(163));
        col->addWidget(aboutText);
        // Without an update callback no link is made, and updateLink stays null.
        if (checkForUpdates) {
            updateLink = link(about, "Label137", 131);
            // The filter is a child of the link, so it is deleted with it, and it takes ownership
            // of the callback.
            updateLink->installEventFilter(new ClickFilter(updateLink, std::move(checkForUpdates)));
            col->addSpacing(12);
            col->addWidget(updateLink);
        }
        col->addStretch(1);
    }
    if (QWidget* file = notebookPage(nb, QStringLiteral("file"))) {
        auto* col = new QVBoxLayout(file);
        col->setContentsMargins(16, 16, 16, 16);
        col->setSpacing(8);
        auto* heading = new QLabel(itext(556), file);
        col->addWidget(heading);
        webSearchChoice = new QComboBox(file);
        webSearchChoice->setObjectName(QStringLiteral("ComboBox4"));
        webSearchChoice->addItems(settings_.webNames);
        const int chosen = settings_.parmetr.value(Setting::WebSearchIndex).toInt();
        // A stored index that names no entry is ignored, leaving the combo on its own default
        // selection.
        if (chosen >= 0 && chosen < webSearchChoice->count())
            webSearchChoice->setCurrentIndex(chosen);
        col->addWidget(webSearchChoice);
        // activated fires only on a user choice, not on the setCurrentIndex above, so building the
        // page does not rewrite the settings. webPatterns.value gives an empty pattern for an
        // index past its end.
        connect(webSearchChoice, &QComboBox::activated, this, [this](int index) {
            // The pattern of the same line becomes the current web search.
            settings_.parmetr.setValue(Setting::WebSearchPattern, settings_.webPatterns.value(index));
            settings_.parmetr.setValue(Setting::WebSearchIndex, QString::number(index));
        });
        col->addSpacing(12);
        auto* other = new QLabel(itext(557), file);
        QFont f = other->font();
        f.setBold(true);
        other->setFont(f);
        col->addWidget(other);
        firstStartLink = link(file, "Label136", 361);
        // Starts the sibling program and passes it the help page address.
        firstStartLink->installEventFilter(new ClickFilter(firstStartLink, [this] {
            openSibling(QStringLiteral("Firststart.exe"), helpPage_);
        }));
        col->addWidget(firstStartLink);
        col->addStretch(1);
    }
}

} // namespace korvex
