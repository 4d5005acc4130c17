#include "devices/haverstrand/HaverstrandMeterFrame.h"

#include <algorithm>

namespace zok {

void HaverstrandMeterFrame::setDefinitions(const QVector<HvMeterRange>& definitions)
{
    definitions_ = definitions;
    records_.resize(definitions.size());
    nameIndex_.clear();
    for (int i = 0; i < definitions.size(); ++i) {
        const HvMeterRange& range = definitions.at(i);
        records_[i] = Record{range.name, i, range.levelMinimum, range.clipMinimum};
        if (!nameIndex_.contains(range.name))
            nameIndex_.insert(range.name, i);
    }
}

void HaverstrandMeterFrame::reset()
{
    for (int i = 0; i < records_.size(); ++i) {
        records_[i].level = definitions_.at(i).levelMinimum;
        records_[i].clip = definitions_.at(i).clipMinimum;
    }
}

bool HaverstrandMeterFrame::decay()
{
    bool falling = false;
    for (int i = 0; i < records_.size(); ++i) {
        Record& record = records_[i];
        const HvMeterRange& range = definitions_.at(i);
        if (!(record.level > range.levelMinimum))
            continue;
        record.level = std::max(range.levelMinimum, record.level - levelDecayStep);
        if (record.level > range.levelMinimum) {
            falling = true;
            if (record.clip > range.clipMinimum)
                record.clip = std::max(range.clipMinimum, record.clip - clipDecayStep);
        } else {
            record.clip = range.clipMinimum;
        }
    }
    return falling;
}

void HaverstrandMeterFrame::setLevel(const QString& name, float value)
{
    const int index = indexOf(name);
    if (index >= 0)
        records_[index].level = value;
}

void HaverstrandMeterFrame::setClip(const QString& name, float value)
{
    const int index = indexOf(name);
    if (index >= 0)
        records_[index].clip = value;
}

void HaverstrandMeterFrame::levels(int index, float& level, float& clip) const
{
    if (index < 0 || index >= records_.size()) {
        level = noLevel;
        clip = 0.0f;
        return;
    }
    level = records_.at(index).level;
    clip = records_.at(index).clip;
}

} // namespace zok
