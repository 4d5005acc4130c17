#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/ParamGroup.h"
#include "devices/processor/services/ParamListIterator.h"
#include "devices/processor/services/ProcParamI.h"
#include "devices/quembra/VospaParameterValue.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace juce {
class XmlElement;
}

namespace zok {

class QuembraEnum;
class QuembraPayload;

// One member of a Quembra amplifier resource: a named field of its payload, typed by
// its definition, shown to the panels and processor models as a processor parameter.
// Held by value in its payload's member vector; a copy keeps the listener pointers
// without telling them.
class QuembraParameter : public ProcParamI, public VospaParameterValue
{
public:
    // What a parameter is inside its channel's equalizer band.
    enum ChannelParameterId : int32_t {
        GainId = 1,
        MuteId = 4,
        PolarityId = 5,
        DelayId = 7,
        FrequencyId = 10,
        QId = 14,
        BandEnabledId = 16,
        FilterTypeId = 19,
        FilterOrderId = 22,
    };
    enum RoutingRole : int32_t { NoRoutingRole = -1, MainInputRole = 1 };
    enum SpeakerRole : int32_t { NoSpeakerRole = 0, SpeakerIdRole = 1, SpeakerCountRole = 2 };

    using ParamGroup = zok::ParamGroup<QuembraParameter>;

    // The payload may be null for a free-standing parameter.
    QuembraParameter(const QuembraPDFParam* definition, QuembraPayload* payload);
    QuembraParameter(const QuembraParameter& other) = default;
    QuembraParameter& operator=(const QuembraParameter&) = delete;
    ~QuembraParameter() override = default;

    QuembraParameter* toQuembraParameter() override { return this; }
    int id() const override;
    bool isEnabled() const override { return enabled_; }
    bool isHidden() const override { return hidden_; }
    QVariant defaultValue() const override;
    QVariant minimum() const override;
    QVariant maximum() const override;
    // Element 0; a signed element is sign-extended from its width.
    QVariant value() const override;
    uint32_t maxLength() const override;
    bool isBool() const override;
    bool isInt() const override;
    bool isFloat() const override { return typeFlags() & floatFlag; }
    bool isString() const override { return VospaParameterValue::isString(); }
    bool isEnum() const override;
    ProcEnumI* enumeration() const override;
    bool isPersistent() const override;
    QString name() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;

    bool isUnsigned() const { return typeFlags() & unsignedFlag; }
    bool isSigned() const { return typeFlags() & signedFlag; }
    // The definition's full path; empty without a definition.
    QString path() const;
    QuembraPayload* payload() const { return payload_; }
    void setPayload(QuembraPayload* payload) { payload_ = payload; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    QuembraEnum* quembraEnum() const;

    // Clamped to the limits by type; a text stores its Latin-1 bytes. Only a change
    // of the stored bytes tells the listeners and schedules the write.
    void setValue(const QVariant& value);
    void limits(QVariant& lower, QVariant& upper, QVariant& defaultCell) const;

    // Once per listener; the first one observes the payload's resource on the device.
    void addListener(ParamChangeListener* listener);
    // The last one leaving ends the observation, unless the payload keeps it.
    void removeListener(ParamChangeListener* listener);
    bool hasListeners() const { return !listeners_.empty(); }
    const std::vector<ParamChangeListener*>& listeners() const { return listeners_; }
    void clearListeners() { listeners_.clear(); }
    // -1 when the payload does not hold it.
    int indexInPayload() const;

    // The value as one attribute, named after the parameter when no name is given:
    // an enumerated value as its item's short label.
    void writeValue(juce::XmlElement& element, const QString& attribute) const;
    // The counterpart of writeValue. Files written before signed values were read
    // sign-extended hold a narrow negative value as its unsigned form (255 for -1 of
    // an "i8"); such a value is taken as the two's complement it stands for.
    void readValue(const juce::XmlElement& element, const QString& attribute);
    // The value form has the tag "value" and the member's name in "name".
    std::unique_ptr<juce::XmlElement> toXml(bool valueForm) const;

    int speakerRole = NoSpeakerRole;

protected:
    void changedLocally() override;
    void changedFromDevice() override;

private:
    void tellListeners();
    QString xmlTag() const;

    QuembraPayload* payload_;
    bool enabled_ = true;
    bool hidden_ = false;
    std::vector<ParamChangeListener*> listeners_;
};

using QuembraParameterIterator = ParamListIterator<QuembraParameter>;

// Device member names may hold characters no XML name may ("section#0_preset_index"):
// in a project file each such character stands as "_xHHHH_", its UTF-16 code in hex,
// so the file stays readable; names without them are written as they are.
QString quembraXmlName(const QString& name);
// The counterpart: the device's name of a name read from a project file.
QString quembraNameFromXml(const QString& xmlName);

} // namespace zok
