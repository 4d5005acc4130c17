#pragma once

#include "devices/processor/services/ProcParamI.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <set>
#include <vector>

namespace zok {

class InputParamOverride;
class ParamChangeListener;

// One parameter of a Tovra amplifier: a named, typed value with its default, limits,
// off threshold and the value last stored from the device, an enumeration, access
// flags, listeners, its equalizer binding, and the state the channel maps and the
// Sablink code keep on it. Lives by value in the map or table that owns it.
class PParam : public ProcParamI
{
public:
    // One tagged value. The tag is the parameter's kind when it is the value record;
    // limits of texts and byte blocks hold their largest length as an integer.
    class ParamValue
    {
    public:
        enum Kind : uint32_t { Integer = 0, Float = 1, Bool = 2, Enumeration = 3, String = 4, Bytes = 5 };

        // Bool false.
        ParamValue() = default;
        static ParamValue integer(uint32_t number);
        static ParamValue enumeration(uint32_t index);
        static ParamValue real(float number);
        // Beyond the float range, the largest float of that sign.
        static ParamValue realFromDouble(double number);
        static ParamValue boolean(bool flag);
        // The text as UTF-8 bytes.
        static ParamValue text(const QString& text);
        static ParamValue bytes(const QByteArray& bytes);

        Kind kind() const { return tag; }
        // Numbers in any reading: a float is truncated into the unsigned range.
        uint32_t toUnsigned() const;
        float toFloat() const;
        bool toBool() const;
        // The bytes of a text or byte block; empty for the other kinds.
        const QByteArray& data() const { return block; }

    private:
        uint32_t word = 0;
        float number = 0.0f;
        QByteArray block;
        Kind tag = Bool;
    };

    // The records of a parameter.
    enum Record { ValueRecord, DefaultRecord, MinimumRecord, MaximumRecord, OffRecord, StoredRecord };
    // Which side of offValue means "off".
    enum OffMode : int32_t { NoOff = 0, OffBelow = 1, OffAbove = 2 };

    // What the Sablink code keeps on a parameter it binds.
    struct SablinkState
    {
        bool flag = false;
        float level = 0.0f;
        bool rangeOverride = false;
        float rangeOverrideMin = 0.0f;
        float rangeOverrideMax = 0.0f;
    };

    // A bool parameter, false in the range false to true.
    PParam();
    // Value, default and stored value hold the payload; the limits are integers.
    PParam(const QString& name, int id, uint32_t number, uint32_t minimum, uint32_t maximum);
    PParam(const QString& name, int id, const QString& text, uint32_t minimum, uint32_t maximum);
    PParam(const QString& name, int id, const QByteArray& bytes, uint32_t minimum, uint32_t maximum);
    // A copy has no listeners and no override; assignment keeps the target's listeners.
    PParam(const PParam& other);
    PParam& operator=(const PParam& other);
    ~PParam();

    PParam* toPParam() override { return this; }
    int id() const override { return paramId; }
    bool isEnabled() const override { return enabled; }
    bool isHidden() const override { return hidden; }
    QVariant defaultValue() const override;
    QVariant minimum() const override;
    QVariant maximum() const override;
    QVariant value() const override;
    // The stored value while the parameter is coupled to a master it follows.
    QVariant displayValue() const override;
    uint32_t maxLength() const override;
    bool isBool() const override { return kind() == ParamValue::Bool; }
    bool isInt() const override { return kind() == ParamValue::Integer; }
    bool isFloat() const override { return kind() == ParamValue::Float; }
    bool isString() const override { return kind() == ParamValue::String; }
    bool isEnum() const override { return kind() == ParamValue::Enumeration; }
    ProcEnumI* enumeration() const override;
    int access() const override { return accessFlags; }
    bool isPersistent() const override { return persistent; }
    QString name() const override { return paramName; }
    // The element xmlTag() names, with the value in "val".
    std::unique_ptr<juce::XmlElement> toXml() const override;

    // The tag of the value; a byte block is Bytes and answers false to every kind test.
    ParamValue::Kind kind() const { return records[ValueRecord].kind(); }

    // By the value's kind; invalid for texts and byte blocks.
    QVariant storedValue() const;
    // Takes only the QVariant types the kind accepts, clamps numbers into the limits
    // and tells the listeners; anything else changes nothing and tells nobody.
    // suppressRaw holds the value back from listeners that want raw values, for a
    // value that came from the device.
    void setValue(bool suppressRaw, const QVariant& value);
    // The same types, without clamping and without notices; texts and blocks are cut
    // to the largest length.
    void setStoredValue(const QVariant& value);
    // Each stores with its own kind and tells the value as given, even when nothing
    // changed: the number setters clamp what they store, not what they tell.
    void setBool(bool flag, bool suppressRaw = false);
    void setFloat(float number, bool suppressRaw = false);
    void setUnsigned(uint32_t number, bool suppressRaw = false);
    void setString(const QString& text, bool suppressRaw = false);
    void setBytes(const QByteArray& bytes, bool suppressRaw = false);
    // Raw listeners hear newValue; the others hear what the parameter displays.
    void notifyValue(bool suppressRaw, const QVariant& newValue) const;

    // Each tells hiddenChanged or enabledChanged only when the flag changes.
    void setHidden(bool hide);
    void setEnabled(bool enable);
    // Ends a Sablink range override; a float parameter tells its limits.
    void notifyRangeChanged();
    // Narrows the range the user is offered to what factory settings allow and tells
    // the listeners that range; the limits themselves stay.
    void overrideRange(float minimum, float maximum);

    // A number as the parameter would store it: into its limits, unsigned (or
    // signed where the limits make no unsigned range); not-a-number becomes the
    // minimum.
    uint32_t clampedNumber(uint32_t number) const;
    float clampedFloat(float number) const;
    // Cut to the largest length, after whole characters.
    QString limitedText(const QString& text) const;

    bool equals(const QVariant& other) const;
    // For a float parameter: whether a and b differ by at most the tolerance, relative
    // to the smaller magnitude when the tolerance is relative.
    bool withinTolerance(float a, float b) const;

    // Numbers in decimal (an enumeration's index), floats with six significant
    // digits, a text as itself, a block as " 01 ab".
    QString valueText() const;
    // Empty unless the parameter is a text.
    QString stringValue() const;
    QByteArray bytes() const;
    // Reads "val" into the value by the parameter's kind, without clamping and without
    // notices; an enumeration takes the index of the label, when it has one, and a
    // float keeps its value for a text that is not a number (in the C locale).
    void fromXml(const juce::XmlElement& element);
    // The element name of toXml: the parameter's name, with what an XML name cannot
    // hold replaced, so that a saved project always reads back.
    QString xmlTag() const;

    void addListener(ParamChangeListener* listener);
    void removeListener(ParamChangeListener* listener);
    const std::set<ParamChangeListener*>& listeners() const { return listenerSet; }

    // The records as they are, and set as given: for the builders of parameter tables.
    const ParamValue& record(Record which) const { return records[which]; }
    void setRecord(Record which, const ParamValue& value) { records[which] = value; }

    // The address of a shelving band: the band index and code, the kind and subtype
    // of the shelf ordinal (0-8; kind 255 for any other), and valid in every case.
    // Without valid the band index is 0 and the code 1.
    void setShelfAddress(bool valid, int shelfOrdinal, int bandIndex, int code);

    void setId(int id) { paramId = id; }
    void setName(const QString& name) { paramName = name; }
    void setAccess(int flags) { accessFlags = flags; }
    void setPersistent(bool keep) { persistent = keep; }

    // The device's enumeration type, -1 when none, and the enumerations the
    // parameter may show; they belong to the parameter table, which outlives it.
    int32_t enumId() const { return enumerationId; }
    void setEnumId(int32_t id) { enumerationId = id; }
    const std::vector<ProcEnumI*>& enumerations() const { return enumerationList; }
    void addEnumeration(ProcEnumI* enumeration) { enumerationList.push_back(enumeration); }
    int32_t enumIndex() const { return enumerationIndex; }
    void setEnumIndex(int32_t index) { enumerationIndex = index; }

    int32_t offMode() const { return off; }
    void setOffMode(int32_t mode) { off = mode; }
    // Which parameters travel together (0 to 3), as the table builder groups them.
    int32_t groupCode() const { return group; }
    void setGroupCode(int32_t code) { group = code; }

    InputParamOverride* paramOverride() const { return overrideObject; }
    void setParamOverride(InputParamOverride* object) { overrideObject = object; }

    float tolerance() const { return toleranceValue; }
    bool relativeTolerance() const { return relative; }
    void setTolerance(float tolerance, bool relativeToValue);

    // A coupled parameter that is not the master shows its stored value.
    int32_t coupled() const { return couplingFlag; }
    bool isCoupledMaster() const { return master; }
    void setCoupling(int32_t coupledFlag, bool isMaster);

    SablinkState sablink;

    // What a coupled parameter that is not the master displays: its stored value,
    // which its own limits do not bound.
    bool showsStoredValue() const { return couplingFlag != 0 && !master; }

private:
    QVariant variantOf(Record which) const;
    uint32_t largestLength() const { return records[MaximumRecord].toUnsigned(); }
    // The value record for a number of the parameter's integer kind.
    ParamValue integerRecord(uint32_t number) const;
    // The accepted QVariant as the record it would store, unclamped; false for a type
    // the kind does not take.
    bool recordOf(const QVariant& value, ParamValue& out) const;
    template <typename Call>
    void tellListeners(Call call) const;

    int paramId = 0;
    QString paramName;
    ParamValue records[6];
    int32_t enumerationId = -1;
    std::vector<ProcEnumI*> enumerationList;
    int32_t enumerationIndex = 0;
    int accessFlags = ReadWrite;
    std::set<ParamChangeListener*> listenerSet;
    int32_t off = NoOff;
    bool persistent = true;
    int32_t group = 0;
    bool hidden = false;
    bool enabled = true;
    InputParamOverride* overrideObject = nullptr;
    float toleranceValue = 0.0f;
    bool relative = false;
    bool master = false;
    int32_t couplingFlag = 0;
};

} // namespace zok
