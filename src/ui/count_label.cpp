/*
 * Builds the row-count label placed under a list and keeps its text current through the model's
 * own change signals.
 */
#include "ui/count_label.h"

#include "core/lang/interface_texts.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QLabel>

namespace korvex {

QString countText(int count) {
    return itext(227) + u' ' + QString::number(count);
}

QLabel* addCountLabel(QBoxLayout* layout, QWidget* parent, const QString& objectName,
                      const QAbstractItemModel* model) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // This dynamic property is what the style sheet's [muted="true"] rule selects.
    label->setProperty("muted", true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setContentsMargins(12, 2, 16, 4);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    // For 42 rows the label reads interface text 227, a space and "42".
    const auto update = [label, model] { label->setText(countText(model->rowCount())); };
    update();
    // With the label as context object, these connections end when the label is destroyed.
    QObject::connect(model, &QAbstractItemModel::modelReset, label, update);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, label, update);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, label, update);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, label, update);
    return label;
}

} // namespace korvex
