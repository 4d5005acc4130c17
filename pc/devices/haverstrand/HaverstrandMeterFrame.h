#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVector>

namespace zok {

// The range of one meter of an amplifier, in dB for the level.
struct HvMeterRange
{
    QString name;
    float levelMinimum = -144.0f;
    float levelMaximum = 20.0f;
    float clipMinimum = 0.0f;
    float clipMaximum = 100.0f;
};

// The meters of one connection: one record per defined meter, found by name.
class HaverstrandMeterFrame
{
public:
    // What a level reads outside the records.
    static constexpr float noLevel = -144.0f;
    // How far one decay step lowers a level and a clip value.
    static constexpr float levelDecayStep = 12.0f;
    static constexpr float clipDecayStep = 20.0f;

    struct Record
    {
        QString name;
        int index = -1;
        float level = noLevel;
        float clip = 0.0f;
    };

    // One record per definition, each at its floor; a name defined twice keeps its
    // first position.
    void setDefinitions(const QVector<HvMeterRange>& definitions);
    const QVector<HvMeterRange>& definitions() const { return definitions_; }
    const QVector<Record>& records() const { return records_; }

    // Every record back to its floors.
    void reset();
    // Lowers every level above its floor one step and its clip value with it; a level
    // that reaches its floor takes its clip value to the floor too. True while some
    // level is still above its floor.
    bool decay();

    // Names not defined are ignored.
    void setLevel(const QString& name, float value);
    void setClip(const QString& name, float value);

    // Inline: the meter panels read it for every table the amplifier sends.
    float level(int index) const
    {
        return index < 0 || index >= records_.size() ? noLevel : records_.at(index).level;
    }
    void levels(int index, float& level, float& clip) const;
    int indexOf(const QString& name) const { return nameIndex_.value(name, -1); }

private:
    QVector<HvMeterRange> definitions_;
    QVector<Record> records_;
    QHash<QString, int> nameIndex_;
};

// Panels and network items that show an amplifier's meters.
class HaverstrandMeterListener
{
public:
    virtual ~HaverstrandMeterListener() = default;
    // The frame is valid during the call only.
    virtual void metersUpdated(const HaverstrandMeterFrame& meters) = 0;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::HaverstrandMeterFrame)
