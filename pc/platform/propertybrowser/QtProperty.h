#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

class QtVariantPropertyManager;

// One row of a property browser: its label, tool tip, whether it is enabled and
// shown, and its sub-rows. The value and the attributes are kept by the manager
// that made the row; that manager alone deletes it. Sub-rows may come from another
// manager, so that a row shown read-only can carry editable ones.
class QtProperty
{
public:
    QtProperty(const QtProperty&) = delete;
    QtProperty& operator=(const QtProperty&) = delete;

    QtVariantPropertyManager* propertyManager() const { return manager_; }

    QString propertyName() const { return name_; }
    void setPropertyName(const QString& name);
    QString toolTip() const { return toolTip_; }
    void setToolTip(const QString& text);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    QtProperty* parentProperty() const { return parent_; }
    const QList<QtProperty*>& subProperties() const { return children_; }
    // Appends a row that has no parent yet; a row that has one, the row itself and
    // its own ancestors are refused, so that the rows stay a tree.
    void addSubProperty(QtProperty* property);

private:
    friend class QtVariantPropertyManager;

    QtProperty(QtVariantPropertyManager* manager, const QString& name);
    // Leaves the parent's list and sets the sub-rows free, which stay with their
    // managers.
    ~QtProperty();
    void announceChange();

    QtVariantPropertyManager* const manager_;
    QString name_;
    QString toolTip_;
    bool enabled_ = true;
    bool visible_ = true;
    QtProperty* parent_ = nullptr;
    QList<QtProperty*> children_;
};

Q_DECLARE_METATYPE(QtProperty*)
