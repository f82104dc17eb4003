/*
 * Sets captions, tooltips, column titles and drop-down entries of a window's controls from the
 * interface-text table, matching each row's control name against the objects found under a root
 * widget. applyInterfaceTexts first builds a case-blind name index limited to root's window. It
 * then walks the table once, setting captions, hints and column titles directly while gathering
 * drop-down entries, and afterwards refills each gathered drop-down. Last, it copies captions
 * between controls named in the copy list. The two load functions read a language's texts into the
 * shared InterfaceTexts and then call applyInterfaceTexts.
 */
#include "ui/apply_texts.h"

#include "ui/log.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QWidget>

namespace korvex {

namespace {


// A menu is a window of its own: an action belongs to the window of the first widget above
// it that is no menu.
QWidget* ownerWindow(const QObject* o) {
    // The climb starts at the object itself, so a widget that is no menu answers with its own
    // window.
    for (const QObject* p = o; p; p = p->parent()) {
        const auto* w = qobject_cast<const QWidget*>(p);
        if (w && !qobject_cast<const QMenu*>(w))
            return w->window();
    }
    // An object with no widget above it gives nullptr, so it never equals root's window and is
    // never indexed.
    return nullptr;
}

// Control names were given in a language that ignores letter case, and the table keeps the
// spelling it was written with ("button12", "SpeedButton12"): match without regard to case.
using ControlIndex = QHash<QString, QList<QObject*>>;

ControlIndex indexControls(QWidget* root) {
    ControlIndex index;
    QWidget* window = root->window();
    QList<QObject*> all = root->findChildren<QObject*>();
    all.prepend(root);
    for (QObject* o : all) {
        // Unnamed objects can match no table row, and objects whose window differs from root's,
        // such as a separate dialog parented under root, are left for a call on their own window.
        if (o->objectName().isEmpty() || ownerWindow(o) != window)
            continue;
        // Lower-casing here and in controlsNamed puts "Button12" and "button12" in one bucket;
        // every object with that name is kept, so one row may reach several controls.
        index[o->objectName().toLower()].append(o);
    }
    return index;
}

QList<QObject*> controlsNamed(const ControlIndex& index, const char* name) {
    // An unknown name gives an empty list, so the row reaches nothing.
    return index.value(QString::fromLatin1(name).toLower());
}

bool setTextProperty(QObject* o, const char* property, const QString& text) {
    // The property must be declared and writable, because QObject::setProperty with an undeclared
    // name would add a dynamic property instead of changing anything on screen.
    const int i = o->metaObject()->indexOfProperty(property);
    if (i < 0 || !o->metaObject()->property(i).isWritable())
        return false;
    return o->setProperty(property, text);
}

bool setCaption(QObject* o, const QString& text) {
    // The kinds are tried in this order, so an object matching several casts gets the first
    // setter; other kinds fall back to a "text" property, then a "title" property, and give false
    // when neither is writable.
    if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
             qobject_cast<QPlainTextEdit*>(o))
        return false; // what the user typed is no caption
    else if (!setTextProperty(o, "text", text) && !setTextProperty(o, "title", text))
        return false;
    return true;
}

bool setHint(QObject* o, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setToolTip(text);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setToolTip(text);
        return true;
    }
    return false;
}

bool setColumnTitle(QObject* o, int column, const QString& text) {
    auto* view = qobject_cast<QAbstractItemView*>(o);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    // A control that is no item view, a view without a model, or a column past the model's last
    // gives false without touching anything.
    if (!model || column >= model->columnCount())
        return false;
    if (!model->setHeaderData(column, Qt::Horizontal, text)) {
        qCDebug(lcUi).noquote() << "The model of" << o->objectName()
                                  << "keeps no column titles; column" << column << "not set";
        return false;
    }
    return true;
}

} // namespace

QString controlCaption(const QObject* o) {
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    if (auto* m = qobject_cast<const QMenu*>(o))
        return m->title();
    // Only a read of "text", then "title", is tried here; an object with neither gives an empty
    // string.
    for (const char* property : {"text", "title"}) {
        const QVariant v = o->property(property);
        if (v.isValid())
            return v.toString();
    }
    return {};
}

int applyInterfaceTexts(QWidget* root, const InterfaceTexts& texts) {
    if (!root)
        return 0;
    const ControlIndex index = indexControls(root);
    int applied = 0;

    // Drop-down lists are refilled as a whole, so their entries are gathered first.
    QHash<QObject*, QStringList> comboItems;
    // QHash iteration order is unspecified, so this list keeps the order in which drop-downs were
    // first met in the table.
    QList<QObject*> comboOrder;

    for (const TextAssignment& row : interfaceTextTable()) {
        // Jump-list tasks are no controls of the window and are skipped before their text is
        // looked up.
        if (row.target == TextTarget::JumpListTask)
            continue;
        const QString text = assignedText(texts, row);
        for (QObject* o : controlsNamed(index, row.control)) {
            bool done = false;
            switch (row.target) {
            case TextTarget::Caption:
                done = setCaption(o, text);
                break;
            case TextTarget::Hint:
                done = setHint(o, text);
                break;
            case TextTarget::Column:
                done = setColumnTitle(o, row.index, text);
                break;
            case TextTarget::Item:
                // Entries are appended in table order; controls of other kinds named by an Item
                // row get nothing and are not counted.
                if (qobject_cast<QComboBox*>(o)) {
                    if (!comboItems.contains(o))
                        comboOrder.append(o);
                    comboItems[o].append(text);
                }
                break;
            case TextTarget::JumpListTask:
                break;
            }
            applied += done ? 1 : 0;
        }
    }

    for (QObject* o : comboOrder) {
        // Only QComboBox objects are ever appended to comboOrder.
        auto* combo = static_cast<QComboBox*>(o);
        // A reload must neither lose the user's choice nor report it as a new one.
        const QSignalBlocker block(combo);
        const int chosen = combo->currentIndex();
        const QStringList items = comboItems.value(o);
        combo->clear();
        combo->addItems(items);
        // An index past the new list, e.g. 3 when only 3 entries remain, becomes -1 (no choice);
        // -1 stays -1.
        combo->setCurrentIndex(chosen < items.size() ? chosen : -1);
        // Each entry counts as one assignment, so a drop-down refilled with five entries adds 5.
        applied += static_cast<int>(items.size());
    }

    // Copies run last so that the source caption is the one the table has just set, not the
    // previous language's.
    for (const CaptionCopy& copy : interfaceCaptionCopies()) {
        const QList<QObject*> from = controlsNamed(index, copy.from);
        if (from.isEmpty())
            continue;
        // Only the first control with the source name is read.
        const QString caption = controlCaption(from.first());
        for (QObject* o : controlsNamed(index, copy.to))
            applied += setCaption(o, caption) ? 1 : 0;
    }
    return applied;
}

bool loadAndApplyInterfaceTexts(QWidget* root) {
    // The texts are applied whether or not the language's own file was read; the result reports
    // only the read.
    const bool read = loadCurrentInterfaceTexts();
    applyInterfaceTexts(root);
    return read;
}

void reloadInterfaceTexts(QWidget* root) {
    InterfaceTexts& texts = InterfaceTexts::current();
    // The folder loaded last is read again; while none has been loaded it is empty and the current
    // language's folder is used.
    texts.load(texts.folder().isEmpty() ? currentLanguageFolder() : texts.folder());
    applyInterfaceTexts(root, texts);
}

} // namespace korvex
