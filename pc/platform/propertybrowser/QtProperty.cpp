/*
 * Stores a row's label, tool tip, flags and place in the tree of rows. A row sends no signals
 * itself: its manager emits them for it, after the new state is stored.
 */
#include "propertybrowser/QtProperty.h"

#include "propertybrowser/QtVariantPropertyManager.h"

QtProperty::QtProperty(QtVariantPropertyManager* manager, const QString& name)
    : manager_(manager)
    , name_(name)
{
}

QtProperty::~QtProperty()
{
    // Without this the parent would keep a pointer to a deleted row.
    if (parent_)
        parent_->children_.removeOne(this);
    for (QtProperty* child : children_)
        child->parent_ = nullptr;
}

void QtProperty::setPropertyName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    announceChange();
}

void QtProperty::setToolTip(const QString& text)
{
    if (text == toolTip_)
        return;
    toolTip_ = text;
    announceChange();
}

void QtProperty::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    announceChange();
}

void QtProperty::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    announceChange();
}

void QtProperty::addSubProperty(QtProperty* property)
{
    if (!property || property->parent_)
        return;
    // The walk starts at this row, so adding a row to itself is refused just as a cycle is.
    for (const QtProperty* ancestor = this; ancestor; ancestor = ancestor->parent_)
        if (ancestor == property)
            return;
    property->parent_ = this;
    children_.append(property);
    // Sent by this row's manager, even when the sub-row belongs to another.
    emit manager_->propertyInserted(property, this);
}

void QtProperty::announceChange()
{
    emit manager_->propertyChanged(this);
}
