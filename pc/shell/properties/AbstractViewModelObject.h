#pragma once

#include "shell/properties/UnitsAndFormatting.h"

#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QVector>

// The type of the markers that nest rows in a view-model object: a property of
// this type whose name is a number N > 0 makes the next N rows sub-rows of the row
// before it. Its value is never read.
enum ChildCount : quint8
{
};
Q_DECLARE_METATYPE(ChildCount)

// What the property editor shows of one kind of document node, declared as Qt
// properties in the order of the rows:
// - a property declared USER true is a row: writable ones are edited, the others
//   shown; the types are double, int, bool, QString, ComboOption (the index into
//   the row's "enumNames") and Qt::CheckState;
// - a property without USER sets an attribute of the row before it: "enabled",
//   "visible" and "tooltip", or an attribute of the browser's row ("decimals",
//   "singleStep", "minimum", "maximum", "suffix", "specialValueText", "enumNames",
//   "updateOnEditFinished"); attributes are read again at every refresh;
// - a ChildCount marker nests rows (see there).
// A row's label is its name with blanks for the underscores; labels are unique
// within one object, so a name that would repeat another gets a trailing
// underscore. The object never owns its nodes and lives until the editor replaces
// it; its setters change the nodes through their own operations.
class AbstractViewModelObject : public QObject, public UnitsAndFormatting
{
    Q_OBJECT

public:
    // The value of a combo row: the index of its entry, NoComboOption for none.
    enum ComboOption : int
    {
        NoComboOption = -1
    };
    Q_ENUM(ComboOption)

    explicit AbstractViewModelObject(QObject* parent = nullptr);

    // The object's meta-properties in index order, inherited ones first.
    const QVector<QMetaProperty>& properties() const;

    // The index a combo value holds; NoComboOption for a value that is none.
    static int comboOptionIndex(const QVariant& value);

protected:
    // The attribute values that rows share, for the properties' READ functions.
    static QString lengthSuffix() { return lengthUnitSuffix(); }
    static QString angleSuffix() { return angleUnitSuffix(); }
    static QString decibelSuffix();
    static int oneDecimal() { return 1; }
    static double lengthStep() { return double(0.1f); }
    static double unitStep() { return 1.0; }
    static bool yes() { return true; }
    static ChildCount marker() { return {}; }

private:
    mutable QVector<QMetaProperty> properties_;
};

// Rows that change the geometry of design objects are not enabled while this holds
// (the setting "globalLock").
bool isGloballyLocked();
