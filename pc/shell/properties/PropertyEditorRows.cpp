/*
 * Turns the properties that a view model declares into browser rows, and later refreshes those
 * rows in place. The order of declaration carries the structure: a USER property starts a row, a
 * marker nests the rows that follow it, and other properties are attributes of the row before
 * them. Both passes walk the same property list with the edit link cut.
 */
#include "shell/properties/PropertyEditorPrivate.h"

#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/QuadSurface.h"
#include "propertybrowser/QtProperty.h"
#include "propertybrowser/QtVariantPropertyManager.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/QtCustomTreePropertyBrowser.h"

#include <limits>

using zok::node::BaseNode;

namespace {

// The label is also the key of the row: refreshValues finds the row by it, and
// updateModelValueFromView turns it back into the property name. A change here must be matched
// there.
QString labelOf(const QMetaProperty& property)
{
    return QString::fromLatin1(property.name()).replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool isMarker(const QMetaProperty& property)
{
    return property.userType() == qMetaTypeId<ChildCount>();
}

// The number of rows a marker nests; 0 for a name that is no positive number.
int nestedCount(const QMetaProperty& marker)
{
    // The number is the marker's own property name: the one declared as "ChildCount 3" gives 3.
    bool ok = false;
    const int count = labelOf(marker).toInt(&ok);
    return ok && count > 0 ? count : 0;
}

// The row type and value of a row property: the index for a combo row.
struct RowValue
{
    int type;
    QVariant value;
};

RowValue readRow(const QMetaProperty& property, const QObject* viewModel)
{
    const QVariant value = property.read(viewModel);
    if (property.userType() == qMetaTypeId<AbstractViewModelObject::ComboOption>())
        return {QtVariantPropertyManager::enumTypeId(), AbstractViewModelObject::comboOptionIndex(value)};
    return {property.userType(), value};
}

// Several nodes of these kinds are shown by one view model; of other kinds only
// the first is shown.
bool showsSeveral(const BaseNode* node)
{
    return dynamic_cast<const zok::QuadSurface*>(node) || dynamic_cast<const zok::LineArray*>(node)
           || dynamic_cast<const zok::LineArrayGroup*>(node);
}

} // namespace

void PropertyEditor::PrivateImpl::rebuild()
{
    if (!browser)
        return;
    disconnectEdits();
    chooseSelection();
    browser->clear();
    editableManager->clear();
    readOnlyManager->clear();
    // With nothing to show, the old view model goes too, since its nodes may no longer be
    // selected.
    if (selection.empty()) {
        dropViewModel();
        browser->setHeaderVisible(false);
        updateCurveView();
        connectEdits();
        return;
    }
    updateCurveView();
    BaseNode* first = selection.front();
    AbstractViewModelObject* created = showsSeveral(first) ? factory.createFor(selection) : factory.createFor(first);
    dropViewModel();
    viewModel = created;
    if (!viewModel) {
        browser->setHeaderVisible(false);
        return;
    }
    // The factory hands over ownership of the new object, which from here on lies with the editor.
    viewModel->setParent(this);

    // No parent and no limit on the count: the walk covers the whole list from its first property,
    // at the top level.
    buildRows(nullptr, std::numeric_limits<int>::max(), 0);
    browser->setHeaderVisible(true);
    connectEdits();
}

// Takes a marker 3 at index 2, followed by x, y and z: it calls this method with count 3 and index
// 3. The three rows count 1 to 3, with their attributes applied in between. The next USER property
// would be row 4, so the index before it is returned, and the caller's loop steps onto that
// property as a row of its own level.
int PropertyEditor::PrivateImpl::buildRows(QtProperty* parent, int count, int index)
{
    const QVector<QMetaProperty>& properties = viewModel->properties();
    QtProperty* current = nullptr;
    int rows = 0;
    for (; index < properties.size(); ++index) {
        const QMetaProperty& property = properties.at(index);
        if (!property.isReadable())
            continue;
        if (isMarker(property)) {
            // A marker without a row before it, or without a positive number, nests nothing, and
            // the rows after it stay on the current level.
            if (const int nested = nestedCount(property); nested > 0 && current)
                index = buildRows(current, nested, index + 1);
            continue;
        }
        if (property.isUser()) {
            // Every row property counts, whether or not its type has a row.
            if (++rows > count)
                return index - 1;
            if (QtProperty* row = makeRow(property, labelOf(property))) {
                if (parent)
                    parent->addSubProperty(row);
                else
                    browser->addProperty(row);
                current = row;
            }
            continue;
        }
        if (current)
            applyAttribute(current, property);
    }
    // The list has run out, so this is its last index, and the calling loop ends as well.
    return index - 1;
}

QtProperty* PropertyEditor::PrivateImpl::makeRow(const QMetaProperty& property, const QString& label)
{
    const RowValue row = readRow(property, viewModel);
    // refreshValues chooses the manager by the same test, so it looks for a row where it was made.
    QtVariantPropertyManager* manager = property.isWritable() ? editableManager : readOnlyManager;
    QtProperty* made = manager->addProperty(row.type, label);
    if (made)
        manager->setValue(made, row.value);
    return made;
}

void PropertyEditor::PrivateImpl::applyAttribute(QtProperty* row, const QMetaProperty& property)
{
    const QVariant value = property.read(viewModel);
    const QLatin1String name(property.name());
    if (name == QLatin1String("enabled"))
        row->setEnabled(value.toBool());
    else if (name == QLatin1String("visible"))
        row->setVisible(value.toBool());
    else if (name == QLatin1String("tooltip"))
        row->setToolTip(value.toString());
    else
        row->propertyManager()->setAttribute(row, name, value);
}

void PropertyEditor::PrivateImpl::refreshValues()
{
    if (selection.empty() || !viewModel || !browser)
        return;
    updateCurveView();
    // What the document says now is no edit to be written back.
    disconnectEdits();
    QtProperty* current = nullptr;
    // Rows are found by label, nested ones included, so this pass needs no recursion and neither
    // makes nor removes a row.
    for (const QMetaProperty& property : viewModel->properties()) {
        if (!property.isReadable())
            continue;
        if (property.isUser()) {
            QtVariantPropertyManager* manager = property.isWritable() ? editableManager : readOnlyManager;
            current = manager->findProperty(labelOf(property));
            if (current) {
                const RowValue row = readRow(property, viewModel);
                // Only a value that differs is set, so rows that already agree with the document
                // are not touched.
                if (manager->value(current) != row.value)
                    manager->setValue(current, row.value);
            }
            continue;
        }
        // Attributes are read again as well, because states such as enabled and visible come from
        // readers whose answer can change with the document.
        if (current)
            applyAttribute(current, property);
    }
    connectEdits();
}
