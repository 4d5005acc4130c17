#pragma once

#include <QStandardItem>
#include <QString>

namespace zok::testing {

// The first row below the parent, at any depth, whose text ends so; null when none.
inline QStandardItem* rowEndingWith(QStandardItem* parent, const QString& end)
{
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        if (child->text().endsWith(end))
            return child;
        if (QStandardItem* below = rowEndingWith(child, end))
            return below;
    }
    return nullptr;
}

} // namespace zok::testing
