/*
 * Serves a fixed label list to the parameter tests through the enumeration interface, turning an
 * index, a value or a label into one another without changing any state.
 */
#pragma once

#include "devices/processor/services/ProcEnumI.h"

#include <QStringList>

namespace zok::testing {

// An enumeration of labels whose item values count from 7, to tell values from
// indexes; labels are found with their white space simplified.
class LabelledItems : public ProcEnumI
{
public:
    explicit LabelledItems(const QStringList& labels) : labels(labels) {}

    QString name() const override { return QStringLiteral("Items"); }
    int32_t count() const override { return int32_t(labels.size()); }
    Item item(int index) const override
    {
        Item found;
        if (index >= 0 && index < labels.size()) {
            found.value = index + 7;
            found.label = labels.at(index);
        }
        return found;
    }
    bool valueAt(int index, QVariant& out) const override
    {
        if (index < 0 || index >= labels.size())
            return false;
        out = index + 7;
        return true;
    }
    bool indexOfValue(const QVariant& value, int& index) const override
    {
        // A value that is no number converts to 0 and gives -7, which the range check refuses;
        // index is overwritten even then.
        index = value.toInt() - 7;
        return index >= 0 && index < labels.size();
    }
    bool valueOfLabel(const QString& label, QVariant& out) const override
    {
        for (int index = 0; index < labels.size(); ++index) {
            // Simplifying both sides lets "24 dB  Low" match "24 dB Low". Case still counts, and
            // the first of two equal labels wins.
            if (labels.at(index).simplified() == label.simplified()) {
                out = index;
                return true;
            }
        }
        return false;
    }

private:
    QStringList labels;
};

} // namespace zok::testing
