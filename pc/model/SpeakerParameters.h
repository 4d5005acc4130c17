#pragma once

#include "assistant/services/Param.h"
#include "core/BaseNode.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace zok {

class Speaker;
class ZokDefinitionFile;

// The device parameters the design keeps for one DMV-line module, addressed by
// (group, id) as the product's parameter definitions give them, and named values
// kept with the design only. A parameter goes to the module only once the design
// has given it a value (its unset flag is clear).
class SpeakerParameters : public node::BaseNode
{
public:
    struct Entry
    {
        int group = 0;
        int id = 0;
        QString name;
        Param value;
        bool unset = true;
    };

    struct Group
    {
        // 2 + the position of the device's group; 0 and 1 never occur here.
        int index = 0;
        QString name;
        std::vector<Entry> entries;
    };

    // The local value that switches throw selection (unset reads as on).
    static const QString throwEnabledName;
    // The listening distance of the air-loss compensation.
    static const QString airLossDistanceName;

    explicit SpeakerParameters(Speaker* speaker);
    ~SpeakerParameters() override;

    std::string typeName() const override { return "SpeakerParams"; }

    // Fills a new set from the speaker's product: the groups of the device, the
    // parameters of the fixed name table at their defaults, then the DMV defaults.
    // False when the product has no loudspeaker parameter definitions.
    bool initialise();

    bool findEntry(int group, int id, int& list, int& entry) const;
    bool findByName(const QString& name, int& group, int& id) const;
    bool parameter(int group, int id, Param& param) const;
    bool parameterByName(const QString& name, Param& param) const;
    // True when the value changed; an accepted value of the entry's type marks the
    // entry as set even when it equals the stored one.
    bool setById(int group, int id, const Param& param);
    bool setByKind(int kind, const Param& param);
    bool markUnset(int group, int id);

    // True when the value is new or differs from the stored one.
    bool setLocalValue(const QString& name, const QVariant& value);
    // Invalid when absent.
    QVariant localValue(const QString& name) const;

    // The values of the entries that are set, group by group, in list order.
    std::vector<Param*> valuesToSend();
    // Every entry's value, set or not, in the same order.
    std::vector<Param*> allParameters();

    const std::vector<Group>& groups() const { return groups_; }
    // The groups with their entries and the local values, unchanged.
    void copyFrom(const SpeakerParameters& other);

private:
    const ZokDefinitionFile* definition() const;
    Entry* entryAt(int group, int id);

    std::vector<Group> groups_;
    std::vector<std::pair<QString, QVariant>> localValues_;
};

// Values for the setters, which look only at the type and the value.
Param intParameter(int value);
Param boolParameter(bool value);

} // namespace zok
