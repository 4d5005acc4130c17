#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/ParamGroup.h"
#include "devices/processor/services/ParamListIterator.h"
#include "devices/processor/services/ProcParamI.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

namespace juce {
class XmlElement;
}

namespace zok {

class HaverstrandDataMap;
class HvEnum;
class HvPDFParameter;
struct HvPDFEnumValue;

// One parameter of a Haverstrand amplifier: the program's copy of its value, converted
// and clamped by its definition on every write. A change tells the listeners and, when
// it did not come from the device, enters the owner's send queue. Lives on the GUI
// thread with its map; QObject so that handles on it can tell when it is gone.
class HvParameter : public QObject, public ProcParamI
{
    Q_OBJECT

public:
    enum ChannelProperty { NoChannelProperty = 0, ChannelName = 3, ChannelStereoLink = 4 };
    enum RoutingProperty { SourceSelector = InputSourceSelector, SourceChannel = 5 };

    // Neither is owned; the owner may be null for a free-standing parameter.
    HvParameter(HaverstrandDataMap* owner, const HvPDFParameter* definition);

    HvParameter* toHvParameter() override { return this; }
    int id() const override;
    bool isEnabled() const override { return enabled_; }
    bool isHidden() const override { return hidden_; }
    // As a float for a float definition, else as an int.
    QVariant defaultValue() const override;
    QVariant minimum() const override;
    QVariant maximum() const override;
    // An enumeration's value is its current item's value; an index outside it stays
    // the stored int.
    QVariant value() const override;
    // A boolean held inverted shows the other way round.
    QVariant displayValue() const override;
    uint32_t maxLength() const override;
    bool isBool() const override;
    bool isInt() const override;
    bool isFloat() const override;
    bool isString() const override;
    bool isEnum() const override;
    ProcEnumI* enumeration() const override;
    // The current item's label.
    QString enumText() const override;
    bool isPersistent() const override;
    QString name() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool isInvertedSwitch() const override { return inverted_; }
    // The stored value as a flag, the other way round when it is held inverted.
    bool effectiveBool() const { return value_.toBool() != inverted_; }

    // Converts by the definition's type; an enumeration takes the item of that value
    // and stays as it is when there is none.
    void setValue(const QVariant& value);
    // Takes the other's stored value as it stands (an enumeration's index, not its
    // item's value), telling nobody: for copies of a map.
    void copyValueFrom(const HvParameter& other) { value_ = other.value_; }
    // The value as it is stored: an enumeration's item index, not the item's value.
    const QVariant& storedValue() const { return value_; }
    // A value the device reported: the listeners hear it, and it is not sent back.
    void applyFromDevice(const QVariant& value);
    // Clamped to the definition; only a change tells anyone.
    void setBool(bool value);
    void setInt(int value);
    void setUInt(uint value);
    // Values within a ten-thousandth of the current one are no change; not-a-number
    // is refused.
    void setFloat(float value);
    // Cut to the definition's length.
    void setString(const QString& value);
    // A text as the project files and the panels write it. A number that does not
    // parse, or an item text that names no item, changes nothing.
    void setFromText(const QString& text);
    // The value as a "SET" line carries it: a string quoted, with "\", quotes and line
    // breaks escaped as the amplifier's own notices write them.
    QString valueText() const;

    // The current item, or null.
    const HvPDFEnumValue* enumItem() const;
    // The current item's text; empty without one.
    QString itemText() const;
    // The current item's "x" when it has one, else its text.
    QString displayText() const;
    // The first item whose "x" is the text, else the last whose text is; -1 for none.
    int indexOfText(const QString& text) const;
    void limits(QVariant& minimumOut, QVariant& maximumOut, QVariant& defaultOut) const;

    // Once per listener; a listener leaving keeps the order of the others.
    void addListener(ParamChangeListener* listener);
    void removeListener(ParamChangeListener* listener);
    bool hasListeners() const { return !listeners_.empty(); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    const HvPDFParameter* definition() const { return definition_; }
    HaverstrandDataMap* owner() const { return owner_; }

    int channelProperty = NoChannelProperty;

private:
    void notifyChanged();
    HvEnum* hvEnum() const;

    HaverstrandDataMap* owner_;
    const HvPDFParameter* definition_;
    bool enabled_ = true;
    bool hidden_ = false;
    bool inverted_ = false;
    QVariant value_;
    ParamListenerList listeners_;
    bool fromDevice_ = false;
};

// Walks the parameters of an id-keyed map in ascending id order.
class HvParameterIterator : public ParamListIterator<HvParameter>
{
public:
    using ParamListIterator<HvParameter>::ParamListIterator;
};

} // namespace zok
