#pragma once

#include <QStandardItem>
#include <QStringList>

namespace zok::treetest {

// The texts of the rows right below the parent, in order.
inline QStringList rowTexts(const QStandardItem* parent)
{
    QStringList found;
    for (int row = 0; parent && row < parent->rowCount(); ++row)
        found << parent->child(row)->text();
    return found;
}

} // namespace zok::treetest
