#pragma once

#include "definitions/MeterLayout.h"

#include <QString>
#include <QVector>

#include <vector>

namespace zok {

class AcousticData;
class LineArrayItem;

// One way of scaling a meter value, in dB: the top (max) and bottom (min) of the
// scale, where the yellow (limit) and red (clip) zones start, the offset added to
// every incoming value (zero) and what is shown until the first reading (default).
struct MeterScale
{
    MeterScale() = default;
    // Kept in order: max at least min, clip within [min, max], limit within
    // [min, clip]; a scale other than dBFS keeps its default before the offset.
    MeterScale(const MeterLevel& level, int id, bool selected);

    QString name;
    int id = 0;
    float max = 0.0f;
    float clip = 0.0f;
    float limit = 0.0f;
    float min = 0.0f;
    float defaultLevel = 0.0f;
    float zero = 0.0f;
    bool selected = false;
};

enum MeterKind { InputMeterKind = 0, CrossoverMeterKind = 1, OutputMeterKind = 2 };
enum MeterGroup { InputMeterGroup = 0, LowMeterGroup = 1, MidMeterGroup = 2, HighMeterGroup = 3, MeterGroupCount = 4 };
// Slot 0 of a plan's scales is its gain-reduction scale, slots 1 and up its level scales.
enum { GainReductionSlot = 0, FirstLevelSlot = 1 };

// The plan of one meter before it is built.
struct MeterSpec
{
    int kind = InputMeterKind;
    int number = 0;
    int group = InputMeterGroup;
    std::vector<MeterScale> scales = std::vector<MeterScale>(2);
};

// A meter the product's parameter file lists: its name and the id its values
// arrive under.
struct MeterParameter
{
    QString name;
    int id = 0;
};

// The meter law: where a value stands on a scale from bottom to top, as a part of
// the scale's height from the top (0 at the top, 1 at the bottom). Values outside
// the scale, NaN and a scale without height stay within the table.
namespace meter_taper {
constexpr int entryCount = 52;
float entry(int index);
float position(float value, float bottom, float top);
// The part of the height a bar filled to the value covers.
inline float fill(float value, float bottom, float top) { return 1.0f - position(value, bottom, top); }
} // namespace meter_taper

struct ParsedMeterName
{
    int kind = InputMeterKind;
    int number = 0;
    // Lower case.
    QString suffix;
};

// "…OUTPUT3_COMP_GAINREDUCE" gives an output meter 3 of "comp_gainreduce": the first
// of "output", "input" and "xover" found (without regard to case), digits right after
// it and "_" with a rest after them. False for any other name.
bool parseMeterParameterName(const QString& name, ParsedMeterName& out);

// The display texts a meter takes: the definition's when it names both a name and a
// ref, else the defaults.
MeterDisplay chooseMeterTexts(const MeterDisplay& texts, const QString& defaultName, const QString& defaultRef);

// Puts the scale into that slot of the last plan when it is of that kind and number,
// else into a new plan; only the last plan is ever merged into.
void addMeterSpec(std::vector<MeterSpec>& specs, int kind, int number, int group, int slot, bool selected,
                  const MeterLevel& level, int id);

// The plans of a governor-based module's meters: its input and the outputs of its
// bands, lowCount low and midCount mid drivers first.
std::vector<MeterSpec> buildYubMeterSpecs(const QVector<MeterParameter>& parameters, const MeterLayout& layout,
                                          int lowCount, int midCount);
// The plans of a Kestor module's meters: its input and one output per band.
std::vector<MeterSpec> buildKestorMeterSpecs(const QVector<MeterParameter>& parameters, const MeterLayout& layout);

// The meters of the item's speaker's operating mode, else those of the first
// operating mode of the acoustic data; null without either.
const MeterLayout* meterLayoutFor(const LineArrayItem* item, const AcousticData* acoustic);

} // namespace zok
