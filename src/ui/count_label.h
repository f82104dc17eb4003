// The small "Total: N" line under a list or a grid: it follows the model's row count by the
// model's own signals, so it is right after every fill, filter and edit without a poll.
#pragma once
#include <QString>

class QAbstractItemModel;
class QBoxLayout;
class QLabel;
class QWidget;

namespace korvex {

// Adds to `layout` a label named `objectName` that reads interface text 227, a space and the
// number of rows of `model`.
QLabel* addCountLabel(QBoxLayout* layout, QWidget* parent, const QString& objectName,
                      const QAbstractItemModel* model);

// The counter's text for `count` rows.
QString countText(int count);

} // namespace korvex
