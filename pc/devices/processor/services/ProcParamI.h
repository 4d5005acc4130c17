#pragma once

#include "assistant/services/FilterT.h"
#include "devices/processor/services/ParamAddress.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

namespace juce {
class XmlElement;
}

namespace zok {

class HvParameter;
class PParam;
class ProcEnumI;
class QuembraParameter;

// One device parameter as every amplifier family shows it to the panels, the channel
// maps and the synchronisation: a typed value with a default, limits, an optional
// enumeration and access flags, and its binding to a band of the channel's equalizer.
class ProcParamI
{
public:
    // The role of a parameter bound to an equalizer band: which property of the band
    // it stands for.
    enum EqRole : int32_t {
        NoRole = 0,
        GainRole = 1,
        BaseGainRole = 2,
        GainHideRole = 3,
        MuteRole = 4,
        PolarityRole = 5,
        PolarityHideRole = 6,
        DelayRole = 7,
        BaseDelayRole = 8,
        DelayHideRole = 9,
        FrequencyRole = 10,
        FrequencyHideRole = 11,
        SlopeRole = 12,
        SlopeHideRole = 13,
        WidthRole = 14,
        WidthHideRole = 15,
        EnableRole = 16,
        EnableHideRole = 17,
        HideRole = 18,
        // Sent by an equalizer when a band changes its type; no parameter takes it.
        BandTypeRole = 19,
        TypeRole = 20,
        TypeHideRole = 21,
        DelayEnableRole = 23,
        HpfEnableRole = 24,
        SensRole = 25,
        CountRole = 26,
    };

    enum SpecialKind : int32_t { OrdinaryParameter = -1, InputSourceSelector = 1 };

    enum Access : int { NoAccess = 0, Readable = 1, Writable = 2, ReadWrite = 3 };

    virtual PParam* toPParam();
    virtual QuembraParameter* toQuembraParameter();
    virtual HvParameter* toHvParameter();
    virtual int id() const = 0;
    virtual bool isEnabled() const = 0;
    virtual bool isHidden() const = 0;
    virtual QVariant defaultValue() const = 0;
    virtual QVariant minimum() const = 0;
    virtual QVariant maximum() const = 0;
    virtual QVariant value() const = 0;
    virtual QVariant displayValue() const;
    // The largest length of a string or byte block; 1 for every other kind.
    virtual uint32_t maxLength() const = 0;
    virtual bool isBool() const = 0;
    virtual bool isInt() const = 0;
    virtual bool isFloat() const = 0;
    virtual bool isString() const = 0;
    virtual bool isEnum() const = 0;
    // Null when the parameter has none.
    virtual ProcEnumI* enumeration() const = 0;
    // The label of the item whose index the value is, white space simplified; empty
    // without an enumeration or for an index outside it.
    virtual QString enumText() const;
    virtual int access() const;
    virtual bool isPersistent() const;
    virtual QString name() const = 0;
    // A new element, owned by the caller.
    virtual std::unique_ptr<juce::XmlElement> toXml() const = 0;
    // A switch the device holds the other way round from what the program shows.
    virtual bool isInvertedSwitch() const;

    // The equalizer binding as a filter address: key, role as parameter code, bound.
    ParamAddress filterAddress() const { return {eqKey, eqRole, eqBound}; }
    void setFilterAddress(const ParamAddress& address)
    {
        eqKey = address.key;
        eqRole = address.code;
        eqBound = address.valid;
    }

    // The equalizer band the parameter is bound to and the band property it stands
    // for; valid, and mirrored by the channel's equalizer, while eqBound is set.
    eq_data::FilterT eqKey;
    int32_t eqRole = GainRole;
    bool eqBound = false;
    int32_t specialKind = OrdinaryParameter;

protected:
    ProcParamI() = default;
    ProcParamI(const ProcParamI&) = default;
    ProcParamI& operator=(const ProcParamI&) = default;
    ~ProcParamI() = default;
};

// Walks the parameters of a processor's map.
class ProcParamIteratorI
{
public:
    virtual ~ProcParamIteratorI();
    virtual bool hasNext() const;
    // The current parameter, then advances; null at the end.
    virtual ProcParamI* next();
    virtual void toFront();
};

} // namespace zok
