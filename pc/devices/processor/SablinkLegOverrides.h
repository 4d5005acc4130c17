#pragma once

#include "devices/processor/AttachedParamOverride.h"

#include <QVariant>

#include <vector>

namespace zok {

// The gain or the delay shared by the legs of one loudspeaker: a value set on any leg
// goes to every leg, moved just far enough that no leg's value plus its offset leaves
// the bounds.
class DeltaFloatParamOverride : public AttachedParamOverride
{
public:
    struct Entry
    {
        int id = 0;
        QPointer<TovraChanMap> map;
        float offset = 0.0f;
    };

    // Kept unless the map and id are listed already.
    void add(TovraChanMap* map, int id, float offset);
    void setMinimum(bool on, float value);
    void setMaximum(bool on, float value);
    const std::vector<Entry>& entries() const { return entries_; }

    // A value that is no float is dropped.
    bool input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source) override;

private:
    std::vector<Entry> entries_;
    bool minOn_ = false;
    float min_ = 0.0f;
    bool maxOn_ = false;
    float max_ = 0.0f;
    bool busy_ = false;
};

// The output low-pass frequencies of a loudspeaker's legs, which stay at or below
// the loudspeaker's bound; at the bound the filters take one type, below it another.
class LPFParamOverride : public AttachedParamOverride
{
public:
    struct Entry
    {
        int frequencyId = 0;
        int typeId = 0;
        QPointer<TovraChanMap> map;
    };

    void add(TovraChanMap* map, int frequencyId, int typeId);
    void setBound(float bound);
    void setTypes(const QVariant& atBound, const QVariant& beyond);

    bool input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source) override;

private:
    void setEveryType(const QVariant& type, int source);

    std::vector<Entry> entries_;
    float boundA_ = 0.0f;
    float boundB_ = 0.0f;
    QVariant typeAtBound_;
    QVariant typeBeyond_;
    bool busy_ = false;
};

} // namespace zok
