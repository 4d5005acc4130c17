#pragma once

#include "model/ModelNode.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace zok {

class Equalizer;
class LineArray;
class LineArrayItem;
class Modifier;
class OperatingMode;
class Param;
class SpeakerParameters;
class ZokDefinitionFile;

// The acoustic settings of one loudspeaker module of an array item: the product's
// operating mode, the option chosen for each modifier of that mode, the module's
// equalizer and, for the DMV line, the device parameters the design sends to it.
// Every rule looks the product up afresh, so a missing product leaves the speaker
// with empty settings.
class Speaker : public ModelNode
{
public:
    using Setting = QPair<QString, QString>;
    using OptionTest = std::function<bool(const Modifier&)>;

    // What a search for a profile finds: any of the three may be null.
    struct ModeChoice
    {
        const OperatingMode* mode = nullptr;
        const Modifier* profile = nullptr;
        const Modifier* throwOption = nullptr;
    };

    static const QString switchType;
    static const QString profileType;
    static const QString throwType;
    static const QString cardioidType;

    // parent: the speaker's LineArrayItem.
    explicit Speaker(node::BaseNode* parent);
    ~Speaker() override;

    std::string typeName() const override { return "Speaker"; }
    std::vector<node::BaseNode*> getChildren() const override;
    void dispatchNotice(const Notice& notice) override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    void copyFrom(const Speaker& other);

    Equalizer* equalizer() const { return equalizer_; }
    SpeakerParameters* parameters() const { return parameters_; }
    const ZokDefinitionFile* definition() const;

    // The settings list alone; no notice.
    const QVector<Setting>& settings() const { return settings_; }
    QString settingText(const QString& name) const;
    void setSetting(const QString& name, const QString& value);
    int indexOfSetting(const QString& name) const;

    QString operatingMode() const { return operatingMode_; }
    const OperatingMode* operatingModeDefinition() const;
    const Modifier* currentModifierOption(const QString& type) const;
    QString replacementOption(const QString& type) const;

    bool setOperatingMode(const QString& name, bool propagate);
    bool selectFirstOperatingMode();
    // An empty type is "switch".
    bool applySetting(const QString& type, const QString& value, bool propagate);
    bool selectOptionByIndex(const QString& type, int index);
    void copySettingsFrom(const Speaker& other);

    // The rules of the DMV line.
    bool setProfile(const QString& name, bool propagate);
    bool fitThrowToArrayLength(int count, bool propagate);
    void selectProfileWithFirstThrow(const QString& name);
    bool setCardioid(const QString& name);
    bool findProfileAndThrow(const OperatingMode& mode, const QString& profile, const OptionTest& test,
                             ModeChoice& choice) const;
    bool findModeForProfile(const OperatingMode* mode, const QString& profile, const OptionTest& test,
                            ModeChoice& choice) const;
    bool applyModeProfileThrow(const ModeChoice& choice, bool propagate);

    // Whether an option's count range holds n; an upper limit below 0 is open.
    static bool optionAccepts(const Modifier& option, int count);
    // The device's cardioid index for a cardioid option's value.
    static int cardioidIndexForVoicing(int voicing);
    // The "cardioid" options of the speaker's operating mode, in group order; with
    // stripPrefix a leading "Cardioid" is cut off.
    static QStringList cardioidOptions(const Speaker* speaker, bool stripPrefix);

    bool isThrowEnabled() const;
    void setThrowEnabled(bool on);
    bool setAirLossDistance(float distance);
    bool isSubwoofer() const;
    bool isSteerable() const;

    // Device parameters by kind (0 profile, 1 throw, 2 voicing, 3 crossover, 4 logo
    // mode, 5 cardioid index), by address or by name; false without a parameter set.
    bool speakerParameter(int kind, Param& param) const;
    bool speakerParameterByName(const QString& name, Param& param) const;
    bool setSpeakerParameter(int kind, const Param& param);
    bool setSpeakerParameterById(int group, int id, const Param& param);
    bool setSpeakerParameterByName(const QString& name, const Param& param);
    void markParameterEntry(int group, int id);

private:
    LineArrayItem* item() const;
    LineArray* array() const;
    // The other items of the array that hold the same product.
    std::vector<LineArrayItem*> sameProductItems() const;
    bool isDmv() const;
    bool isDmvL() const;
    bool sendIfChanged(bool changed);
    // A setting the operating mode offers no option for would be written to
    // files, and read back be refused or, for a profile, pull the speaker into
    // another mode; the switch stays, empty when the mode has none.
    void dropSettingsTheModeLacks();
    void setUpEqualizer();
    int crossoverIndex() const;
    // The crossover a file element asks for, applied to the device parameters and
    // the equalizer.
    void readCrossover(const juce::XmlElement& element);
    int crossoverIndexOf(const juce::XmlElement& element) const;
    void applyCrossoverBand(int index);

    QString operatingMode_;
    QVector<Setting> settings_;
    Equalizer* equalizer_ = nullptr;
    SpeakerParameters* parameters_ = nullptr;
};

} // namespace zok
