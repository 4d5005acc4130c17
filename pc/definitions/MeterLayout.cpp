/*
 * Reads the meter layout of an operating mode from XML and answers lookups for display texts and
 * output levels. MeterLayout::read passes each input and output element to a MeterDefinition,
 * which in turn fills its ranges, levels and display, and then sorts the outputs by first channel.
 * A caller of readUnordered has to call orderOutputs before it relies on that order, as meterTexts
 * does for an empty ident. Names, refs and idents are compared without regard to case in the
 * lookups.
 */
#include "definitions/MeterLayout.h"

#include "definitions/DefinitionElements.h"

#include <algorithm>

namespace zok {

using namespace definition_elements;

void MeterRange::read(const QDomElement& element)
{
    // A single given end stands for both: only first="3" gives 3 to 3, only last="8" gives 8 to 8.
    // With neither, the range goes back to 0 to 0.
    if (hasAttribute(element, "first")) {
        first = integerAttribute(element, "first", 0);
        last = integerAttribute(element, "last", first);
    } else if (hasAttribute(element, "last")) {
        first = last = integerAttribute(element, "last", 0);
    } else {
        first = last = 0;
    }
}

void MeterLevel::read(const QDomElement& element)
{
    // Each mark defaults to the one before it, as stored.
    name = attribute(element, "name");
    // The order of the reads below matters, because a fallback uses the value just stored. With
    // max="10" and limit="6", clip becomes 10 and limit 6; without a limit it would be 10 too. min
    // and zero have fixed fallbacks, and the default level follows min.
    ref = attribute(element, "ref");
    max = float(numberAttribute(element, "max", 0.0));
    clip = float(numberAttribute(element, "clip", max));
    limit = float(numberAttribute(element, "limit", clip));
    min = float(numberAttribute(element, "min", -40.0));
    defaultLevel = float(numberAttribute(element, "default", min));
    zero = float(numberAttribute(element, "zero", 0.0));
}

void MeterDisplay::read(const QDomElement& element)
{
    conn = attribute(element, "conn");
    name = attribute(element, "name");
    ref = attribute(element, "ref");
}

void MeterDefinition::read(const QDomElement& element)
{
    ident = attribute(element, "ident");
    // Several levels elements add to one list, while a repeated range or display overwrites the
    // one before.
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "levels"))
            readLevels(child);
        else if (hasTag(child, "xover_range"))
            xover_range.read(child);
        else if (hasTag(child, "output_range"))
            output_range.read(child);
        else if (hasTag(child, "input_range"))
            input_range.read(child);
        else if (hasTag(child, "display"))
            display.read(child);
    });
}

void MeterDefinition::readLevels(const QDomElement& levelsElement)
{
    appendEachChild(levelsElement, "mref", levels);
}

// The pointer leads into the levels list and holds only until that list changes.
const MeterLevel* MeterDefinition::findLevel(const QString& levelName, const QString& levelRef) const
{
    for (const MeterLevel& level : levels) {
        if (level.name.compare(levelName, Qt::CaseInsensitive) != 0)
            continue;
        if (!levelRef.isEmpty() && level.ref.compare(levelRef, Qt::CaseInsensitive) != 0)
            continue;
        return &level;
    }
    return nullptr;
}

void MeterLayout::read(const QDomElement& metersElement)
{
    readUnordered(metersElement);
    orderOutputs();
}

// Appends to what the layout already holds, so several meters elements can be gathered into one
// layout.
void MeterLayout::readUnordered(const QDomElement& metersElement)
{
    forEachChild(metersElement, [this](const QDomElement& child) {
        if (hasTag(child, "input")) {
            inputs.append(MeterDefinition());
            // The entry is appended first and filled in place, which spares a copy of the finished
            // definition.
            inputs.last().read(child);
        } else if (hasTag(child, "output")) {
            outputs.append(MeterDefinition());
            outputs.last().read(child);
        } else if (hasTag(child, "display")) {
            MeterDisplay display;
            display.read(child);
            // A display whose conn is neither input nor output is dropped; of several with the
            // same conn, the last stays.
            if (display.conn.compare(QLatin1String("input"), Qt::CaseInsensitive) == 0)
                inputDisplay = display;
            else if (display.conn.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0)
                outputDisplay = display;
        }
    });
}

void MeterLayout::orderOutputs()
{
    // Each output goes before the first one of a greater first channel: a stable sort
    // of the outputs in the order read, done once rather than a search per output.
    std::stable_sort(outputs.begin(), outputs.end(), [](const MeterDefinition& a, const MeterDefinition& b) {
        // The strict comparison treats equal first channels as ties, which the stable sort leaves
        // in reading order.
        return a.output_range.first < b.output_range.first;
    });
}

namespace {

const MeterDefinition* findMeter(const QVector<MeterDefinition>& meters, const QString& ident)
{
    for (const MeterDefinition& meter : meters) {
        if (meter.ident.compare(ident, Qt::CaseInsensitive) == 0)
            return &meter;
    }
    return nullptr;
}

} // namespace

MeterDisplay MeterLayout::meterTexts(const QString& meterIdent) const
{
    const MeterDefinition* meter = nullptr;
    if (meterIdent.isEmpty())
        meter = outputs.isEmpty() ? nullptr : &outputs.first();
    else
        meter = findMeter(outputs, meterIdent);
    // The two texts are taken together or not at all, so a meter with only a name never mixes with
    // the layout's ref. An ident that matches no output also ends at the layout's display.
    if (meter && !meter->display.name.isEmpty() && !meter->display.ref.isEmpty())
        return meter->display;
    return outputDisplay;
}

bool MeterLayout::findOutputLevel(MeterLevel& out, const QString& meterIdent, const QString& levelName,
                                  const QString& levelRef) const
{
    // An empty ident is not replaced by the first output here, unlike in meterTexts; it matches
    // only a meter whose ident is empty. On failure, out keeps its old content.
    const MeterDefinition* meter = findMeter(outputs, meterIdent);
    const MeterLevel* level = meter ? meter->findLevel(levelName, levelRef) : nullptr;
    if (!level)
        return false;
    out = *level;
    return true;
}

} // namespace zok
