#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QtProperty;
class QtVariantEditorFactory;
class QtVariantPropertyManager;

// Shows rows as a two-column tree, label and value, sub-rows nested and expanded.
// It follows its rows as they change, gain sub-rows or are deleted by their
// managers. A row of a manager bound to a factory is edited in place: a click on
// its value opens the factory's editor (Return, Enter and F2 on the current row do
// the same), and a check-box row is toggled by that click or by Space. A row is
// greyed and not edited while it or a row above it is disabled.
//
// The inner tree is a child QTreeWidget without an object name; its item
// delegate's closeEditor signal tells when an editor closes.
class QtTreePropertyBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit QtTreePropertyBrowser(QWidget* parent = nullptr);
    ~QtTreePropertyBrowser() override;

    // Adds the row, with its sub-rows, at the top level; a row shown already is
    // refused.
    void addProperty(QtProperty* property);
    // The top-level rows in order.
    QList<QtProperty*> properties() const;
    // Takes every row off the browser; the rows stay with their managers.
    void clear();

    // The factory's editors edit the manager's rows from now on.
    void setFactoryForManager(QtVariantPropertyManager* manager, QtVariantEditorFactory* factory);

    bool isHeaderVisible() const;
    void setHeaderVisible(bool visible);

protected:
    // The editor of the row, made by its manager's factory; null when there is none.
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent);

private:
    friend class QtTreePropertyBrowserDelegate;
    friend class QtTreePropertyBrowserTree;
    class PrivateImpl;
    std::unique_ptr<PrivateImpl> impl_;
};
