/*
 * Wires the tree's item delegate so that opening an editor, through createEditor, and closing one,
 * through closeEditor, each end in a signal of this class.
 */
#include "shell/properties/QtCustomTreePropertyBrowser.h"

#include <QTreeWidget>

QtCustomTreePropertyBrowser::QtCustomTreePropertyBrowser(QWidget* parent)
    : QtTreePropertyBrowser(parent)
{
    tree_ = findChild<QTreeWidget*>(QString());
    if (tree_)
        delegate_ = tree_->itemDelegate();
    if (delegate_) {
        tree_->setAnimated(true);
        connect(delegate_, &QAbstractItemDelegate::closeEditor, this, &QtCustomTreePropertyBrowser::editorHasClosed);
    }
}

QtCustomTreePropertyBrowser::~QtCustomTreePropertyBrowser()
{
    // The base classes are torn down after this body, so the delegate is cut off first; the
    // pointer is null if the delegate has already gone.
    if (delegate_)
        disconnect(delegate_, &QAbstractItemDelegate::closeEditor, this,
                   &QtCustomTreePropertyBrowser::editorHasClosed);
}

QWidget* QtCustomTreePropertyBrowser::createEditor(QtProperty* property, QWidget* parent)
{
    QWidget* editor = QtTreePropertyBrowser::createEditor(property, parent);
    emit enteringEditMode(property, editor);
    return editor;
}

void QtCustomTreePropertyBrowser::editorHasClosed(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    emit exitingEditMode(editor);
}
