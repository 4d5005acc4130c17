#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

class QtProperty;
class QtVariantPropertyManager;
class QWidget;

// Makes the editor of a row of a manager it serves: a spin box for numbers, a line
// edit for text and a combo box for enumerations. Every change the user makes in an
// editor is set on the row at once, or when editing is finished for rows with
// "updateOnEditFinished"; changes of the row reach the open editors, without their
// signals. Check-box rows need no editor: a browser toggles them where they are.
class QtVariantEditorFactory : public QObject
{
    Q_OBJECT

public:
    explicit QtVariantEditorFactory(QObject* parent = nullptr);
    ~QtVariantEditorFactory() override;

    // Idempotent; the factory follows the manager's rows from then on.
    void addPropertyManager(QtVariantPropertyManager* manager);
    bool servesManager(const QtVariantPropertyManager* manager) const { return managers_.contains(manager); }
    // Null for a row of a manager the factory does not serve and for a row that
    // needs no editor.
    QWidget* createEditor(QtProperty* property, QWidget* parent);

private:
    void updateEditors(QtProperty* property);
    void forgetProperty(QtProperty* property);
    void forgetEditor(QObject* editor);
    // The row the editor edits; null once the row has gone.
    QtProperty* propertyOf(QObject* editor) const { return editorProperty_.value(editor); }
    void writeBack(QObject* editor, const QVariant& value);

    QSet<const QtVariantPropertyManager*> managers_;
    QHash<QtProperty*, QList<QObject*>> editors_;
    QHash<QObject*, QtProperty*> editorProperty_;
    // The editor whose change is being set on its row: it shows that value already,
    // and setting it again would disturb the typing.
    QObject* writing_ = nullptr;
};
