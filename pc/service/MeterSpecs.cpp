/*
 * Turns the parameter names of a loudspeaker module into a list of meter plans, each holding the
 * scales of one meter, and places values on a scale by a curved law. A builder walks the
 * parameters in their given order, works out from each name which meter and slot it feeds, looks
 * up the level in the layout and hands it to addMeterSpec(), which extends the last plan or opens
 * a new one. Names and levels that do not fit are skipped without an error. The order of the
 * parameters therefore decides which scales share a plan.
 */
#include "service/MeterSpecs.h"

#include "definitions/AcousticData.h"
#include "definitions/OperatingMode.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <QLatin1String>

#include <algorithm>
#include <array>
#include <cmath>

namespace zok {

namespace {

const QLatin1String dbfsRef("dbfs");
const QLatin1String dbuRef("dbu");
const QLatin1String gainReductionSuffix("comp_gainreduce");

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Entry i is (1 - 10^(-i/100)) / (1 - 10^-0.5), rounded to four decimals: 0 for entry 0, 0.4377 /
// 0.6838 = 0.6401 for entry 25 and 1 for entry 50. The steps shrink towards the bottom, so the
// upper part of a scale gets more height.
std::array<float, meter_taper::entryCount> taperTable()
{
    std::array<float, meter_taper::entryCount> table{};
    const double scale = 1.0 - std::pow(10.0, -0.5);
    for (int i = 0; i <= 50; ++i)
        table[std::size_t(i)] = float(std::round((1.0 - std::pow(10.0, -i / 100.0)) / scale * 10000.0) / 10000.0);
    // Repeats the bottom, so that an index of exactly 50 still has a next entry to interpolate
    // towards.
    table[51] = 1.0f;
    return table;
}

// The display texts of a meter definition when it names both, else the layout's.
MeterDisplay displayOf(const MeterDefinition* meter, const MeterDisplay& layoutDisplay)
{
    if (meter && !meter->display.name.isEmpty() && !meter->display.ref.isEmpty())
        return meter->display;
    return layoutDisplay;
}

// The first match wins, without regard to case; the result points into the layout and must not
// outlive it.
const MeterDefinition* inputOfIdent(const MeterLayout& layout, const QString& ident)
{
    for (const MeterDefinition& meter : layout.inputs) {
        if (sameText(meter.ident, ident))
            return &meter;
    }
    return nullptr;
}

// Both ends of a range count as covered, and the first of overlapping ranges wins.
const MeterDefinition* outputCovering(const MeterLayout& layout, int number)
{
    for (const MeterDefinition& meter : layout.outputs) {
        if (meter.output_range.first <= number && number <= meter.output_range.last)
            return &meter;
    }
    return nullptr;
}

// Every accepted input goes to meter 1, whatever number its name carries; only the first input
// definition is consulted.
void addYubInput(std::vector<MeterSpec>& specs, const MeterLayout& layout, const ParsedMeterName& parsed, int id)
{
    const MeterDefinition* first = layout.inputs.isEmpty() ? nullptr : &layout.inputs.first();
    const MeterDisplay texts = displayOf(first, layout.inputDisplay);
    const bool ownTexts = !texts.name.isEmpty() && !texts.ref.isEmpty();
    const MeterDisplay chosen = chooseMeterTexts(texts, QStringLiteral("predsp"), dbfsRef);
    if (!sameText(parsed.suffix, chosen.name))
        return;
    // A layout without inputs still gets an input plan, scaled by a default level.
    if (!first) {
        addMeterSpec(specs, InputMeterKind, 1, InputMeterGroup, FirstLevelSlot, true, MeterLevel(), id);
        return;
    }
    // Texts named in full bind the meter to that one ref: if the level is missing there is no
    // plan, and no other ref is tried.
    if (ownTexts) {
        if (const MeterLevel* level = first->findLevel(chosen.name, chosen.ref))
            addMeterSpec(specs, InputMeterKind, 1, InputMeterGroup, FirstLevelSlot, true, *level, id);
        return;
    }
    const MeterLevel* dbfs = first->findLevel(chosen.name, dbfsRef);
    const MeterLevel* dbu = first->findLevel(chosen.name, dbuRef);
    // With both levels, dBFS takes slot 1 unselected and dBu is appended as slot 2, selected. It
    // is appended directly because a new plan has only slots 0 and 1, and addMeterSpec() does not
    // grow the scales.
    if (dbfs && dbu) {
        addMeterSpec(specs, InputMeterKind, 1, InputMeterGroup, FirstLevelSlot, false, *dbfs, id);
        specs.back().scales.emplace_back(*dbu, id, true);
    } else if (dbfs || dbu) {
        addMeterSpec(specs, InputMeterKind, 1, InputMeterGroup, FirstLevelSlot, true, dbfs ? *dbfs : *dbu, id);
    }
}

void addYubOutput(std::vector<MeterSpec>& specs, const MeterLayout& layout, const ParsedMeterName& parsed, int id,
                  int lowCount, int midCount)
{
    const int number = parsed.number;
    const MeterDefinition* covering = outputCovering(layout, number);
    const MeterDisplay chosen =
        chooseMeterTexts(displayOf(covering, layout.outputDisplay), QStringLiteral("postdsp"), dbfsRef);
    // The suffix is already lower case, so the fixed gain-reduction name can be compared exactly,
    // while the layout's name may have any case.
    int slot = 0;
    if (sameText(parsed.suffix, chosen.name))
        slot = FirstLevelSlot;
    else if (parsed.suffix == gainReductionSuffix)
        slot = GainReductionSlot;
    else
        return;
    // Outputs are numbered low drivers first, then mid, then high: with lowCount 2 and midCount 1,
    // outputs 1 and 2 are low, 3 is mid and 4 upwards are high.
    const int group = number <= lowCount ? LowMeterGroup : number <= lowCount + midCount ? MidMeterGroup : HighMeterGroup;
    if (!covering)
        return;
    if (const MeterLevel* level = covering->findLevel(parsed.suffix, chosen.ref))
        addMeterSpec(specs, OutputMeterKind, number, group, slot, true, *level, id);
}

// The pattern must match the end of the name, compared backwards; its one "?"
// matches any character, which is kept.
bool matchesWildcardSuffix(const QString& name, const QLatin1String& pattern, QChar& captured)
{
    if (name.size() < pattern.size())
        return false;
    // For "X_VOICING_MF_OUT" and "VOICING_?F_OUT" the offset is 16 - 14 = 2, and "M" is captured.
    // The capture can be overwritten even when an earlier character then fails to match, so it
    // counts only after a true result.
    const int offset = name.size() - pattern.size();
    for (int i = pattern.size() - 1; i >= 0; --i) {
        const QChar want = QLatin1Char(pattern[i]);
        const QChar have = name[offset + i];
        if (want == QLatin1Char('?'))
            captured = have;
        else if (want != have)
            return false;
    }
    return true;
}

// Where a band letter leads: the plan's group, the ident its meter has among the layout's inputs,
// and the output number of the plan.
struct KestorBand
{
    int group = 0;
    const char* name = nullptr;
    int number = 0;
};

// Only upper-case letters are known; for any other the band stays as it was.
bool bandFromLetter(QChar letter, KestorBand& band)
{
    switch (letter.unicode()) {
    case 'L': band = {LowMeterGroup, "LF", 4}; return true;
    case 'M': band = {MidMeterGroup, "MF", 3}; return true;
    case 'H': band = {HighMeterGroup, "HF", 2}; return true;
    default: return false;
    }
}

// Tries the meter's own ref first, then dBFS, then dBu, leaving out a fallback that equals the own
// ref. Without an own ref, from the meter or the layout, nothing is tried at all.
const MeterLevel* findBandOutputLevel(const MeterLayout& layout, const QString& band)
{
    const MeterDefinition* meter = inputOfIdent(layout, band);
    if (!meter)
        return nullptr;
    const QString ref = displayOf(meter, layout.inputDisplay).ref;
    if (ref.isEmpty())
        return nullptr;
    const QString out = QStringLiteral("out");
    if (const MeterLevel* level = meter->findLevel(out, ref))
        return level;
    if (!sameText(ref, dbfsRef)) {
        if (const MeterLevel* level = meter->findLevel(out, dbfsRef))
            return level;
    }
    if (!sameText(ref, dbuRef))
        return meter->findLevel(out, dbuRef);
    return nullptr;
}

void addKestorInput(std::vector<MeterSpec>& specs, const MeterLayout& layout, int id)
{
    if (layout.inputs.isEmpty())
        return;
    const MeterDefinition& first = layout.inputs.first();
    const QString ref = first.display.ref;
    const QString in = QStringLiteral("in");
    const MeterLevel* dbfs = first.findLevel(in, dbfsRef);
    const MeterLevel* dbu = first.findLevel(in, dbuRef);
    // dBFS leads whenever it exists, so it sits in slot 1 and dBu follows in slot 2; a lone dBu
    // level takes slot 1 itself.
    const MeterLevel* leading = dbfs ? dbfs : dbu;
    if (!leading)
        return;
    // The selection follows the definition's ref: with both levels and ref "dbu", slot 1 is
    // unselected and slot 2 selected. A ref that names neither leaves both unselected.
    const bool leadingSelected = sameText(ref, dbfs ? QString(dbfsRef) : QString(dbuRef));
    addMeterSpec(specs, InputMeterKind, 1, InputMeterGroup, FirstLevelSlot, leadingSelected, *leading, id);
    if (dbfs && dbu)
        specs.back().scales.emplace_back(*dbu, id, sameText(ref, dbuRef));
}

} // namespace

MeterScale::MeterScale(const MeterLevel& level, int id, bool selected)
    : name(level.ref), id(id), max(level.max), clip(level.clip), limit(level.limit), min(level.min),
      defaultLevel(level.defaultLevel), zero(level.zero), selected(selected)
{
    // The order of these steps matters, as std::clamp needs a lower bound not above the upper one.
    // With min -60, max 0, clip 3 and limit 6, clip becomes 0 and then limit becomes 0.
    if (min > max)
        max = min;
    clip = std::clamp(clip, min, max);
    limit = std::clamp(limit, min, clip);
    // Taking the offset off here cancels the one added to values later: a default of -40 with zero
    // 20 is kept as -60.
    if (!sameText(name, dbfsRef))
        defaultLevel -= zero;
}

namespace meter_taper {

// The table is built once, on the first call; indexes outside it give the nearest end.
float entry(int index)
{
    static const std::array<float, entryCount> table = taperTable();
    return table[std::size_t(std::clamp(index, 0, entryCount - 1))];
}

// Scales the distance from the top to 0..50 and interpolates between table entries. For -30 on a
// scale from -60 to 0, w is 25 and the result 0.6401, so a bar fills 0.3599 of the height.
float position(float value, float bottom, float top)
{
    const float height = top - bottom;
    float w = 50.0f;
    if (std::isfinite(height) && height != 0.0f) {
        const float along = (1.0f - (value - bottom) / height) * 50.0f;
        // NaN stays at the bottom.
        w = std::isnan(along) ? 50.0f : std::clamp(along, 0.0f, 50.0f);
    }
    const int i = std::min(int(std::trunc(w)), 50);
    return entry(i) + (entry(i + 1) - entry(i)) * (w - float(i));
}

} // namespace meter_taper

bool parseMeterParameterName(const QString& name, ParsedMeterName& out)
{
    static const struct
    {
        QLatin1String keyword;
        int kind;
    } keywords[] = {{QLatin1String("output"), OutputMeterKind},
                    {QLatin1String("input"), InputMeterKind},
                    {QLatin1String("xover"), CrossoverMeterKind}};
    // The first keyword of the list that occurs anywhere settles the result, not the leftmost one:
    // "INPUT1_OUTPUT_X" is tried as an output, has no digits after it and fails.
    for (const auto& keyword : keywords) {
        const int at = name.indexOf(keyword.keyword, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        int cursor = at + keyword.keyword.size();
        const int digits = cursor;
        while (cursor < name.size() && name[cursor] >= QLatin1Char('0') && name[cursor] <= QLatin1Char('9'))
            ++cursor;
        // At least one digit, the underscore and one more character are required; out is not
        // touched on failure.
        if (cursor == digits || cursor + 1 >= name.size() || name[cursor] != QLatin1Char('_'))
            return false;
        bool ok = false;
        const int number = name.mid(digits, cursor - digits).toInt(&ok);
        // A number too large for an int is refused.
        if (!ok)
            return false;
        out.kind = keyword.kind;
        out.number = number;
        out.suffix = name.mid(cursor + 1).toLower();
        return true;
    }
    return false;
}

MeterDisplay chooseMeterTexts(const MeterDisplay& texts, const QString& defaultName, const QString& defaultRef)
{
    if (!texts.name.isEmpty() && !texts.ref.isEmpty())
        return texts;
    MeterDisplay chosen = texts;
    chosen.name = defaultName;
    chosen.ref = defaultRef;
    return chosen;
}

void addMeterSpec(std::vector<MeterSpec>& specs, int kind, int number, int group, int slot, bool selected,
                  const MeterLevel& level, int id)
{
    // Only the last plan is compared, so outputs 1, 2, 1 in that order give three plans, the third
    // separate from the first.
    if (specs.empty() || specs.back().kind != kind || specs.back().number != number) {
        specs.emplace_back();
        specs.back().kind = kind;
        specs.back().number = number;
        specs.back().group = group;
    }
    // The slot must already exist in the plan; a scale put into a filled slot replaces the earlier
    // one.
    specs.back().scales[std::size_t(slot)] = MeterScale(level, id, selected);
}

// Crossover names parse but add no plan. A meter's level and gain-reduction parameters must follow
// each other to share one plan.
std::vector<MeterSpec> buildYubMeterSpecs(const QVector<MeterParameter>& parameters, const MeterLayout& layout,
                                          int lowCount, int midCount)
{
    std::vector<MeterSpec> specs;
    for (const MeterParameter& parameter : parameters) {
        ParsedMeterName parsed;
        if (!parseMeterParameterName(parameter.name, parsed))
            continue;
        if (parsed.kind == InputMeterKind)
            addYubInput(specs, layout, parsed, parameter.id);
        else if (parsed.kind == OutputMeterKind)
            addYubOutput(specs, layout, parsed, parameter.id, lowCount, midCount);
    }
    return specs;
}

std::vector<MeterSpec> buildKestorMeterSpecs(const QVector<MeterParameter>& parameters, const MeterLayout& layout)
{
    std::vector<MeterSpec> specs;
    for (const MeterParameter& parameter : parameters) {
        const QString& name = parameter.name;
        if (name.endsWith(QLatin1String("USER_INPUT_IN"))) {
            addKestorInput(specs, layout, parameter.id);
            continue;
        }
        QChar letter;
        KestorBand band;
        // These name endings are matched with regard to case, unlike the names parsed for governor
        // modules.
        if (matchesWildcardSuffix(name, QLatin1String("VOICING_?F_OUT"), letter)) {
            if (!bandFromLetter(letter, band))
                continue;
            if (const MeterLevel* level = findBandOutputLevel(layout, QLatin1String(band.name)))
                addMeterSpec(specs, OutputMeterKind, band.number, band.group, FirstLevelSlot, true, *level,
                             parameter.id);
            continue;
        }
        // Both limiter names feed slot 0, so when a band has both in succession, the later one
        // found in the layout replaces the earlier.
        const char* limiter = nullptr;
        if (matchesWildcardSuffix(name, QLatin1String("VOICING_?F_SOFTLIMIT_GAINREDUCE"), letter))
            limiter = "softlimit_gainreduce";
        else if (matchesWildcardSuffix(name, QLatin1String("VOICING_?F_KLIMITER_GAINREDUCE"), letter))
            limiter = "klimiter_gainreduce";
        if (!limiter || !bandFromLetter(letter, band))
            continue;
        const MeterDefinition* meter = inputOfIdent(layout, QLatin1String(band.name));
        if (const MeterLevel* level = meter ? meter->findLevel(QLatin1String(limiter), QString()) : nullptr)
            addMeterSpec(specs, OutputMeterKind, band.number, band.group, GainReductionSlot, false, *level,
                         parameter.id);
    }
    return specs;
}

// The result points into the mode's definition or the acoustic data and is valid only while that
// lives. A speaker without a mode definition falls through to the acoustic data.
const MeterLayout* meterLayoutFor(const LineArrayItem* item, const AcousticData* acoustic)
{
    if (item && item->speaker()) {
        if (const OperatingMode* mode = item->speaker()->operatingModeDefinition())
            return &mode->meters;
    }
    if (acoustic && !acoustic->operatingModes.isEmpty())
        return &acoustic->operatingModes.first().meters;
    return nullptr;
}

} // namespace zok
