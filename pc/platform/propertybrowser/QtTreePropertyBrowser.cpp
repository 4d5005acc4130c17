/*
 * Mirrors rows into a QTreeWidget and keeps the two in step. PrivateImpl holds a pair of maps
 * between rows and tree items, and the managers' signals reach it through connectManager, which
 * leads them to refresh, showValue, addItem or removeItem. Input goes the other way: the tree's
 * mouse and key handlers call activate, which either sets the toggled value on the manager or
 * opens an editor through the delegate and the bound factory. The item itself is not written on
 * that path; the new value comes back with the manager's valueChanged signal.
 */
#include "propertybrowser/QtTreePropertyBrowser.h"

#include "propertybrowser/QtProperty.h"
#include "propertybrowser/QtVariantEditorFactory.h"
#include "propertybrowser/QtVariantPropertyManager.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int labelColumn = 0;
constexpr int valueColumn = 1;
// Room around an editor in its row.
constexpr int rowPadding = 4;
// The value column keeps room for this many characters before labels give way.
constexpr int minimumValueCharacters = 10;

// These rows are toggled in place by activate, with Space as their key, and never reach editItem.
bool isCheckRow(const QtProperty* property)
{
    const int type = property->propertyManager()->propertyType(property);
    return type == QMetaType::Bool || type == QtVariantPropertyManager::checkStateTypeId();
}

} // namespace

// The inner tree: opens the editor of a row, or toggles a check-box row, where a
// user asks for it.
class QtTreePropertyBrowserTree : public QTreeWidget
{
public:
    explicit QtTreePropertyBrowserTree(QtTreePropertyBrowser::PrivateImpl& browser)
        : browser(browser)
    {
    }

    using QTreeWidget::itemFromIndex;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QtTreePropertyBrowser::PrivateImpl& browser;
};

// Editors come from the browser, which may be told of each; they set their values
// on the rows themselves, so nothing is handed back on commit.
class QtTreePropertyBrowserDelegate : public QStyledItemDelegate
{
public:
    QtTreePropertyBrowserDelegate(QtTreePropertyBrowser::PrivateImpl& browser, QObject* parent)
        : QStyledItemDelegate(parent)
        , browser(browser)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The factory fills an editor when it makes it and updates it later, so the view has nothing
    // to load into it.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height grows: a hint of 16 pixels becomes 20, and the width that column fitting
        // measures stays as it was.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, rowPadding);
    }

private:
    QtTreePropertyBrowser::PrivateImpl& browser;
};

class QtTreePropertyBrowser::PrivateImpl
{
public:
    explicit PrivateImpl(QtTreePropertyBrowser& owner)
        : owner(owner)
        , tree(new QtTreePropertyBrowserTree(*this))
    {
        auto* layout = new QVBoxLayout(&owner);
        layout->setContentsMargins(0, 0, 0, 0);
        // The tree was made without a parent; adding it to the owner's layout makes it the owner's
        // child, which deletes it.
        layout->addWidget(tree);
        tree->setColumnCount(2);
        tree->setHeaderLabels({QtTreePropertyBrowser::tr("Property"), QtTreePropertyBrowser::tr("Value")});
        // The columns are fitted to the rows and the width (fitColumns).
        tree->header()->setStretchLastSection(false);
        // A larger minimum from the style could stop fitColumns from making a column as narrow as
        // it has worked out.
        tree->header()->setMinimumSectionSize(1);
        tree->setAlternatingRowColors(true);
        tree->setUniformRowHeights(true);
        // The view starts no editing by itself. activate decides, and its editItem call works
        // without any trigger.
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setItemDelegate(new QtTreePropertyBrowserDelegate(*this, tree));
    }

    QtProperty* propertyOf(const QTreeWidgetItem* item) const
    {
        // The map's keys are not const, so the cast only serves the lookup. An item that is not in
        // the map gives null.
        return properties.value(const_cast<QTreeWidgetItem*>(item));
    }

    // Takes the way through the virtual createEditor, so that a subclass gets to see or replace
    // each editor.
    QWidget* editorFor(QtProperty* property, QWidget* parent) { return owner.createEditor(property, parent); }

    bool hasFactory(const QtProperty* property) const { return factories.contains(property->propertyManager()); }

    void connectManager(QtVariantPropertyManager* manager)
    {
        // One set of connections serves all rows of a manager. Without this check a second row of
        // the same manager would have each signal handled twice.
        if (connected.contains(manager))
            return;
        connected.insert(manager);
        QObject::connect(manager, &QtVariantPropertyManager::propertyChanged, &owner,
                         [this](QtProperty* property) { refresh(property); });
        QObject::connect(manager, &QtVariantPropertyManager::valueChanged, &owner,
                         [this](QtProperty* property) { showValue(property); });
        QObject::connect(manager, &QtVariantPropertyManager::attributeChanged, &owner,
                         [this](QtProperty* property) { showValue(property); });
        QObject::connect(manager, &QtVariantPropertyManager::propertyInserted, &owner,
                         [this](QtProperty* property, QtProperty* parent) {
                             // The signal comes from the parent's manager. A parent that is not
                             // shown here has no item, and its new sub-row is then ignored until
                             // the parent itself is added.
                             if (QTreeWidgetItem* parentItem = items.value(parent))
                                 addItem(property, parentItem);
                         });
        QObject::connect(manager, &QtVariantPropertyManager::propertyDestroyed, &owner,
                         [this](QtProperty* property) {
                             // The manager deletes the row only after this signal, so the row can
                             // still be used here. The items below go too, even where their rows
                             // belong to another manager and live on.
                             if (QTreeWidgetItem* item = items.value(property))
                                 removeItem(item);
                         });
        // The manager is already being torn down as a QObject here, so its address serves only as
        // a key. Left in the set, it would be a dangling pointer for the browser's destructor to
        // call.
        QObject::connect(manager, &QObject::destroyed, &owner, [this, manager] {
            connected.remove(manager);
            factories.remove(manager);
        });
    }

    void addItem(QtProperty* property, QTreeWidgetItem* parentItem)
    {
        // A row has one item at most. A sub-row that is already shown at the top level stays there
        // and gets no second item below its parent.
        if (items.contains(property))
            return;
        connectManager(property->propertyManager());
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
        // Both maps must know the item before refresh, which looks it up in one and, through
        // updateFlags, in the other.
        items.insert(property, item);
        properties.insert(item, property);
        if (!parentItem)
            topLevel.append(property);
        refresh(property);
        // Sub-rows come after the refresh of their parent, because their enabled state is read
        // from the parent item's flags.
        for (QtProperty* child : property->subProperties())
            addItem(child, item);
        item->setExpanded(true);
    }

    void removeItem(QTreeWidgetItem* item)
    {
        // Has to come before the delete, which also destroys the items below; the maps would
        // otherwise keep pointers to them.
        forget(item);
        delete item;
    }

    // Takes the item and those below it out of the maps.
    void forget(QTreeWidgetItem* item)
    {
        for (int i = 0; i < item->childCount(); ++i)
            forget(item->child(i));
        QtProperty* property = properties.take(item);
        items.remove(property);
        // Changes nothing for a sub-row, as only rows without a parent item are in this list.
        topLevel.removeOne(property);
    }

    void showValue(QtProperty* property)
    {
        // A connected manager signals for all its rows, and some of them may not be shown here.
        QTreeWidgetItem* item = items.value(property);
        if (!item)
            return;
        const QtVariantPropertyManager* manager = property->propertyManager();
        item->setText(valueColumn, manager->valueText(property));
        item->setIcon(valueColumn, manager->valueIcon(property));
    }

    // Label, tool tip, visibility, value and state of the row, and the state of the
    // rows below it, which follows.
    void refresh(QtProperty* property)
    {
        QTreeWidgetItem* item = items.value(property);
        if (!item)
            return;
        item->setText(labelColumn, property->propertyName());
        item->setToolTip(labelColumn, property->toolTip());
        item->setToolTip(valueColumn, property->toolTip());
        item->setHidden(!property->isVisible());
        showValue(property);
        // Not limited to this row: a change of its enabled state reaches the rows below.
        updateFlags(item);
        requestFit();
    }

    void updateFlags(QTreeWidgetItem* item)
    {
        const QtProperty* property = propertyOf(item);
        const QTreeWidgetItem* parentItem = item->parent();
        // The parent's flags already sum up everything above it, so one look up is enough. With a
        // disabled group, its enabled sub-row gets false here, and a row below that sub-row gets
        // false in turn.
        const bool enabled = property->isEnabled() && (!parentItem || (parentItem->flags() & Qt::ItemIsEnabled));
        Qt::ItemFlags flags = Qt::ItemIsSelectable;
        if (enabled)
            flags |= Qt::ItemIsEnabled;
        // This flag also gates toggling in activate, so a check-box row needs a bound factory as
        // well, although it gets no editor.
        if (enabled && hasFactory(property))
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        for (int i = 0; i < item->childCount(); ++i)
            updateFlags(item->child(i));
    }

    // Labels whole where the values keep their room, else as wide as that leaves;
    // once the rows have settled, so that a rebuild measures once.
    void requestFit()
    {
        if (fitPending)
            return;
        fitPending = true;
        // The zero timer fires once control is back in the event loop: adding 50 rows calls
        // refresh 50 times and fits the columns once. With the owner as context, the call is
        // dropped if the browser goes first.
        QTimer::singleShot(0, &owner, [this] {
            // Cleared before the fitting, so that a resize caused by it, such as a scroll bar
            // appearing, can request another one.
            fitPending = false;
            fitColumns();
        });
    }

    int valueRoom() const { return tree->fontMetrics().averageCharWidth() * minimumValueCharacters; }

    // The value column fills what the labels leave and never more, which would
    // scroll the rows sideways.
    void fitColumns()
    {
        const int width = tree->viewport()->width();
        // Measured over the rows as they are laid out now, not as they were.
        tree->doItemsLayout();
        tree->resizeColumnToContents(labelColumn);
        // With a width of 300 and 70 kept for values, labels that need 120 get 120 and leave 180;
        // labels that need 280 are cut to 230. At a width of 50 the difference is -20, so the
        // labels get 0 and the values all 50.
        const int labels = std::max(0, std::min(tree->columnWidth(labelColumn), width - valueRoom()));
        tree->setColumnWidth(labelColumn, labels);
        tree->setColumnWidth(valueColumn, width - labels);
    }

    void activate(QTreeWidgetItem* item)
    {
        QtProperty* property = propertyOf(item);
        // The flag stands for both conditions at once: the row is enabled together with all rows
        // above it, and its manager has a factory.
        if (!property || !(item->flags() & Qt::ItemIsEditable))
            return;
        if (isCheckRow(property)) {
            QtVariantPropertyManager* manager = property->propertyManager();
            // Nothing is drawn here. The manager's valueChanged signal leads to showValue, which
            // sets the new icon.
            manager->setValue(property, manager->toggledValue(property));
            return;
        }
        // Ends in the delegate's createEditor for this cell.
        tree->editItem(item, valueColumn);
    }

    QtTreePropertyBrowser& owner;
    QtTreePropertyBrowserTree* tree;
    // The two maps are inverse to each other: addItem fills both and forget empties both, so an
    // entry in one has its partner in the other.
    QHash<QtProperty*, QTreeWidgetItem*> items;
    QHash<QTreeWidgetItem*, QtProperty*> properties;
    QList<QtProperty*> topLevel;
    // Bindings only; nothing here deletes a manager or a factory. Binding a manager again replaces
    // its entry.
    QHash<QtVariantPropertyManager*, QtVariantEditorFactory*> factories;
    // Managers whose signals arrive here. It can hold more than factories does, since showing a
    // row is enough to connect its manager.
    QSet<QtVariantPropertyManager*> connected;
    bool fitPending = false;
};

void QtTreePropertyBrowserTree::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that selection and current row have settled before an editor
    // opens.
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* item = itemAt(event->pos());
    // The logical index names the value column wherever it stands, so this holds even after the
    // user has dragged the columns into another order.
    if (item && event->button() == Qt::LeftButton && header()->logicalIndexAt(event->pos().x()) == valueColumn)
        browser.activate(item);
}

void QtTreePropertyBrowserTree::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // The column widths are set by hand, so a new viewport width needs a new fit.
    browser.requestFit();
}

void QtTreePropertyBrowserTree::keyPressEvent(QKeyEvent* event)
{
    // Keys an open editor passed on, such as the Return that closes it, are not
    // the user's request for another editor.
    if (state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    QTreeWidgetItem* item = currentItem();
    const QtProperty* property = item ? browser.propertyOf(item) : nullptr;
    if (property) {
        const int key = event->key();
        const bool check = isCheckRow(property);
        if ((check && key == Qt::Key_Space)
            || (!check && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2))) {
            // The key counts as handled even if activate turns the row down, for example because
            // it is disabled, so it does not go on to the base class.
            browser.activate(item);
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

QWidget* QtTreePropertyBrowserDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                     const QModelIndex& index) const
{
    // Labels are not edited in place.
    if (index.column() != valueColumn)
        return nullptr;
    // The delegate is created with the tree as its parent, which is what makes this cast valid.
    auto* tree = static_cast<QtTreePropertyBrowserTree*>(this->parent());
    QtProperty* property = browser.propertyOf(tree->itemFromIndex(index));
    if (!property)
        return nullptr;
    QWidget* editor = browser.editorFor(property, parent);
    // The editor lies over the cell; without a filled background the value's text could show
    // through it.
    if (editor)
        editor->setAutoFillBackground(true);
    return editor;
}

QtTreePropertyBrowser::QtTreePropertyBrowser(QWidget* parent)
    : QWidget(parent)
    , impl_(std::make_unique<PrivateImpl>(*this))
{
}

QtTreePropertyBrowser::~QtTreePropertyBrowser()
{
    // The connected lambdas use the private object, which is destroyed before the QObject base
    // would drop the connections. A manager signal arriving in between would reach freed memory.
    for (QtVariantPropertyManager* manager : impl_->connected)
        manager->disconnect(this);
}

void QtTreePropertyBrowser::addProperty(QtProperty* property)
{
    if (property)
        impl_->addItem(property, nullptr);
}

QList<QtProperty*> QtTreePropertyBrowser::properties() const
{
    return impl_->topLevel;
}

void QtTreePropertyBrowser::clear()
{
    // Deleting an item takes it out of the tree, so the next one moves up to index 0 until there
    // is none left.
    while (QTreeWidgetItem* item = impl_->tree->topLevelItem(0))
        impl_->removeItem(item);
}

void QtTreePropertyBrowser::setFactoryForManager(QtVariantPropertyManager* manager, QtVariantEditorFactory* factory)
{
    if (!manager || !factory)
        return;
    factory->addPropertyManager(manager);
    impl_->factories.insert(manager, factory);
    impl_->connectManager(manager);
    // Rows shown before the binding were flagged as not editable. Refreshing them after the insert
    // above lets addProperty and this call come in either order.
    for (QtProperty* property : impl_->items.keys())
        if (property->propertyManager() == manager)
            impl_->refresh(property);
}

bool QtTreePropertyBrowser::isHeaderVisible() const
{
    return !impl_->tree->isHeaderHidden();
}

void QtTreePropertyBrowser::setHeaderVisible(bool visible)
{
    impl_->tree->setHeaderHidden(!visible);
}

QWidget* QtTreePropertyBrowser::createEditor(QtProperty* property, QWidget* parent)
{
    QtVariantEditorFactory* factory = impl_->factories.value(property->propertyManager());
    return factory ? factory->createEditor(property, parent) : nullptr;
}
