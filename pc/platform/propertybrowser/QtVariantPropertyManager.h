#pragma once

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>

class QtProperty;

// The type of the rows whose value is an index into their "enumNames".
struct QtEnumPropertyType
{
};
Q_DECLARE_METATYPE(QtEnumPropertyType)

// Makes and owns rows of the supported value types and keeps their values and
// attributes. Types: double, int, bool, QString, Qt::CheckState (three-state
// check box, 0 unchecked, 1 partly checked, 2 checked) and the enumeration type
// (enumTypeId). Values are held in the row's own type and limited by its
// attributes; a value that cannot be read as that type is refused.
//
// Attributes, by row type:
// - double: "minimum", "maximum", "singleStep", "decimals", "suffix",
//   "specialValueText" (shown at the minimum), "updateOnEditFinished";
// - int: the same without "decimals";
// - QString: "updateOnEditFinished";
// - enumeration: "enumNames".
// "updateOnEditFinished" makes an editor report its value once editing is
// finished instead of at every change.
class QtVariantPropertyManager : public QObject
{
    Q_OBJECT

public:
    explicit QtVariantPropertyManager(QObject* parent = nullptr);
    ~QtVariantPropertyManager() override;

    static int enumTypeId();
    static int checkStateTypeId();
    static bool isPropertyTypeSupported(int type);

    // Null for a type that is not supported.
    QtProperty* addProperty(int type, const QString& label = QString());
    // Every row of this manager, in the order they were made.
    QList<QtProperty*> properties() const { return order_; }
    // The first row of this manager with that label; null when there is none.
    QtProperty* findProperty(const QString& label) const;
    // Deletes every row of this manager.
    void clear();

    // -1 for a row of another manager.
    int propertyType(const QtProperty* property) const;
    QVariant value(const QtProperty* property) const;
    void setValue(QtProperty* property, const QVariant& value);
    // An invalid QVariant for an attribute the row's type does not have.
    QVariant attributeValue(const QtProperty* property, const QString& attribute) const;
    // An attribute the row's type does not have, or a value that cannot be read as
    // the attribute's type, changes nothing.
    void setAttribute(QtProperty* property, const QString& attribute, const QVariant& value);

    // Images of the check-box rows; empty paths draw the style's own check box.
    void setCheckableIcons(const QString& unchecked, const QString& partlyChecked, const QString& checked);
    QString checkableIconPath(Qt::CheckState state) const;

    // What a browser shows in the value column.
    QString valueText(const QtProperty* property) const;
    QIcon valueIcon(const QtProperty* property) const;
    // The value a click on a check-box row gives: checked from unchecked and from
    // partly checked, unchecked from checked. Invalid for other rows.
    QVariant toggledValue(const QtProperty* property) const;

signals:
    void valueChanged(QtProperty* property, const QVariant& value);
    void attributeChanged(QtProperty* property, const QString& attribute, const QVariant& value);
    // Label, tool tip, enabled or shown state.
    void propertyChanged(QtProperty* property);
    void propertyInserted(QtProperty* property, QtProperty* parent);
    // Sent before the row is deleted.
    void propertyDestroyed(QtProperty* property);

private:
    friend class QtProperty;

    struct Row
    {
        int type = QMetaType::UnknownType;
        QVariant value;
        QMap<QString, QVariant> attributes;
    };

    const Row* rowOf(const QtProperty* property) const;
    // The value in the row's type within its limits; invalid when it cannot be one.
    QVariant normalised(const Row& row, const QVariant& value) const;
    void applyLimits(Row& row, const QString& changed);
    QIcon checkIcon(Qt::CheckState state) const;

    QHash<const QtProperty*, Row> rows_;
    QList<QtProperty*> order_;
    std::array<QString, 3> checkPaths_;
    mutable std::array<QIcon, 3> checkIcons_;
};
