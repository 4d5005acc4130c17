#pragma once

#include "propertybrowser/QtTreePropertyBrowser.h"

#include <QAbstractItemDelegate>
#include <QPointer>

class QTreeWidget;

// The property dock's browser: it tells when an editor opens and when it closes,
// so that the time a row is being edited can be known, and animates expanding.
class QtCustomTreePropertyBrowser : public QtTreePropertyBrowser
{
    Q_OBJECT

public:
    explicit QtCustomTreePropertyBrowser(QWidget* parent = nullptr);
    ~QtCustomTreePropertyBrowser() override;

signals:
    void enteringEditMode(QtProperty* property, QWidget* editor);
    void exitingEditMode(QWidget* editor);

public slots:
    void editorHasClosed(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);

protected:
    QWidget* createEditor(QtProperty* property, QWidget* parent) override;

private:
    QPointer<QTreeWidget> tree_;
    QPointer<QAbstractItemDelegate> delegate_;
};
