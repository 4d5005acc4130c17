/*
 * Turns an operating_mode element into bands, meters, option groups and response curves.
 * OperatingMode::read collects the parts and sorts the bands; finalize then snaps the band edges
 * to the grid and gives each "switch" option two curves that add headroom to its correction.
 * HeadroomSweep and headroomAt both take their values from bandHeadroom, and the sweep also
 * repeats its rules for which band answers, so the two must change together. finalize appends to
 * gridBands and to the curves without clearing them, so it is meant to run once on a mode.
 */
#include "definitions/OperatingMode.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionElements.h"
#include "definitions/ZokDefinitionFile.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace zok {

using namespace definition_elements;

namespace {

const QString switchKey = QStringLiteral("switch");

// The index of a frequency on the third-octave grid 20 * 2^(k/3) Hz.
double gridIndex(double frequency)
{
    // 1000 Hz gives 3 * log2(50) = 16.93, just below step 17.
    return 3.0 * std::log(frequency / 20.0) / std::log(2.0);
}

// The grid frequency nearest to the index. Truncated as a double: a band edge at
// 0 Hz gives an infinite index, which snaps to 0 Hz rather than to garbage.
double gridFrequency(double index)
{
    // Adding 0.5 before truncating picks the nearest step: index 16.93 becomes 17, which is 20 *
    // 2^(17/3), about 1015.9 Hz.
    return 20.0 * std::pow(2.0, std::trunc(index + 0.5) / 3.0);
}

bool isWb415k(const QString& modeName)
{
    return modeName.startsWith(QLatin1String("WB415K"));
}

// The headroom band i gives at the frequency, when the frequency falls to that band;
// the bands are asked in order and the first that answers wins.
bool bandHeadroom(const QVector<OperatingModeBand>& bands, int i, double frequency, double& headroom)
{
    const int last = bands.size() - 1;
    const OperatingModeBand& band = bands[i];
    // An inner edge averages the band with its neighbour in the list: headrooms of 20 and 26 dB
    // meet at 23 dB. The first band also answers for everything at or below its start, the last
    // for everything at or above its end. A frequency in a gap between bands gets no answer and
    // leaves headroom untouched.
    if (band.starting_frequency < frequency && frequency < band.ending_frequency)
        headroom = band.headroom();
    else if (frequency == band.ending_frequency && i < last)
        headroom = (band.headroom() + bands[i + 1].headroom()) / 2.0;
    else if (frequency == band.starting_frequency && i > 0)
        headroom = (bands[i - 1].headroom() + band.headroom()) / 2.0;
    else if ((i == 0 && frequency <= band.starting_frequency) || (i == last && frequency >= band.ending_frequency))
        headroom = band.headroom();
    else
        return false;
    return true;
}

// Answers OperatingMode::headroomAt for frequencies asked in ascending order, finding
// the first band that answers without asking every band: a mode's curves then cost
// (bands + points) log bands rather than bands times points.
class HeadroomSweep
{
public:
    // Keeps a reference, so the bands must outlive the sweep and stay unchanged: the lists built
    // here store their indexes.
    explicit HeadroomSweep(const QVector<OperatingModeBand>& bands) : bands(bands)
    {
        for (int i = 0; i < bands.size(); ++i) {
            const double start = bands[i].starting_frequency;
            const double end = bands[i].ending_frequency;
            // A band without width has no open range, and a NaN edge fails this comparison too, so
            // neither enters the sorted lists.
            if (start < end) {
                starts.emplace_back(start, i);
                ends.emplace_back(end, i);
            }
            // The last band has no following neighbour to average with, nor the first a preceding
            // one, so those edges are left out. A NaN key would break the ordering of the maps.
            if (i + 1 < bands.size() && !std::isnan(end))
                endEdges.emplace(end, i);
            if (i > 0 && !std::isnan(start))
                startEdges.emplace(start, i);
        }
        std::sort(starts.begin(), starts.end());
        std::sort(ends.begin(), ends.end());
    }

    // No call may ask for a lower frequency than the call before it, because nextStart and nextEnd
    // only move forward. Repeating a frequency gives the same answer.
    double at(double frequency)
    {
        // Bands whose open range holds the frequency.
        for (; nextStart < starts.size() && starts[nextStart].first < frequency; ++nextStart)
            inside.insert(starts[nextStart].second);
        // A band whose end equals the frequency is already closed, as its range is open. Its start
        // lies below its end, so the loop above has inserted it before it is erased here.
        for (; nextEnd < ends.size() && ends[nextEnd].first <= frequency; ++nextEnd)
            inside.erase(ends[nextEnd].second);

        const int none = bands.size();
        // The lowest index has to win, as it does when the bands are asked in order. The value
        // none, one past the last index, means no candidate yet.
        int first = inside.empty() ? none : *inside.begin();
        // emplace keeps the first band of an edge value.
        if (const auto edge = endEdges.find(frequency); edge != endEdges.end())
            first = std::min(first, edge->second);
        if (const auto edge = startEdges.find(frequency); edge != startEdges.end())
            first = std::min(first, edge->second);
        // Below the outer start band 0 beats any other candidate; above the outer end the last
        // band counts only when no lower index was found.
        if (!bands.isEmpty() && frequency <= bands.first().starting_frequency)
            first = 0;
        if (!bands.isEmpty() && frequency >= bands.last().ending_frequency)
            first = std::min(first, none - 1);

        double headroom = 0.0;
        // Without a candidate the result stays 0, for example at 150 Hz between bands of 20 to 100
        // Hz and 200 to 400 Hz.
        if (first != none)
            bandHeadroom(bands, first, frequency, headroom);
        return headroom;
    }

private:
    const QVector<OperatingModeBand>& bands;
    std::vector<std::pair<double, int>> starts;
    std::vector<std::pair<double, int>> ends;
    std::map<double, int> endEdges;
    std::map<double, int> startEdges;
    std::size_t nextStart = 0;
    std::size_t nextEnd = 0;
    std::set<int> inside;
};

} // namespace

void OperatingModeBand::read(const QDomElement& element)
{
    // A field whose tag is absent keeps its value, which is 0 on a fresh band; other tags are
    // ignored.
    forEachChild(element, [this](const QDomElement& child) {
        if (hasTag(child, "starting_frequency"))
            starting_frequency = textNumber(child);
        else if (hasTag(child, "ending_frequency"))
            ending_frequency = textNumber(child);
        else if (hasTag(child, "sensitivity"))
            sensitivity = textNumber(child);
        else if (hasTag(child, "max_spl"))
            max_spl = textNumber(child);
        else if (hasTag(child, "impedance"))
            impedance = textNumber(child);
        else if (hasTag(child, "max_power"))
            max_power = textNumber(child);
    });
}

// Written out because dyneq is a unique_ptr and cannot be copied: the copy gets a Modifier of its
// own, or null. A new member must be added here and to the swaps in operator=, or copies lose it.
OperatingMode::OperatingMode(const OperatingMode& other)
    : name(other.name), glo_file(other.glo_file), text_settings(other.text_settings), pglo_file(other.pglo_file),
      sablink_version(other.sablink_version), bands(other.bands), gridBands(other.gridBands), meters(other.meters),
      modifierGroups(other.modifierGroups), minimumHeadroom(other.minimumHeadroom),
      dyneq(other.dyneq ? std::make_unique<Modifier>(*other.dyneq) : nullptr)
{
}

OperatingMode& OperatingMode::operator=(const OperatingMode& other)
{
    if (this != &other) {
        // All copying is done before the first swap, so an exception while copying leaves this
        // mode as it was. The old contents are freed with the local copy.
        OperatingMode copy(other);
        std::swap(name, copy.name);
        std::swap(glo_file, copy.glo_file);
        std::swap(text_settings, copy.text_settings);
        std::swap(pglo_file, copy.pglo_file);
        std::swap(sablink_version, copy.sablink_version);
        std::swap(bands, copy.bands);
        std::swap(gridBands, copy.gridBands);
        std::swap(meters, copy.meters);
        std::swap(modifierGroups, copy.modifierGroups);
        std::swap(minimumHeadroom, copy.minimumHeadroom);
        std::swap(dyneq, copy.dyneq);
    }
    return *this;
}

OperatingMode::~OperatingMode() = default;

// What the modifiers elements of one operating_mode element pass on to the next, so
// that a document of many options or many modifiers elements costs no search per
// option or per element.
struct OperatingMode::ModifierReading
{
    // From lower-case key to position in modifierGroups; positions stay valid because groups are
    // only appended.
    QHash<QString, int> groupIndex;
    // The "switch" options from index 1 up to this one are known not to be "FLAT".
    int flatScanStart = 1;
};

bool OperatingMode::read(const QDomElement& element)
{
    bool ok = true;
    ModifierReading reading;
    // Filled from the back so that the first of several groups with the same key wins, as in
    // findModifier.
    for (int i = modifierGroups.size() - 1; i >= 0; --i)
        reading.groupIndex.insert(modifierGroups[i].key, i);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (hasTag(child, "name")) {
            name = text(child);
        } else if (hasTag(child, "glo_file")) {
            glo_file = text(child);
        } else if (hasTag(child, "text_settings")) {
            text_settings = text(child);
        } else if (hasTag(child, "pglo_file")) {
            pglo_file = text(child);
        } else if (hasTag(child, "sablink_version")) {
            sablink_version = text(child);
        } else if (hasTag(child, "bands")) {
            appendEachChild(child, "band", bands);
        } else if (hasTag(child, "meters")) {
            meters.readUnordered(child);
        } else if (hasTag(child, "dyneq")) {
            // A dyneq that cannot be read drops an earlier one and makes the result false, even if
            // a later one reads well.
            auto option = std::make_unique<Modifier>();
            if (option->read(child)) {
                dyneq = std::move(option);
            } else {
                dyneq.reset();
                ok = false;
            }
        } else if (hasTag(child, "modifiers") && ok) {
            // After a failure no further modifiers are read, but the other elements, the sorting
            // and finalize still run, so a false result leaves a partly filled mode.
            ok = readModifiers(child, reading);
        }
    }
    // One stable sort of all bands (and of all outputs) orders them as a sort after
    // each bands (meters) element would, without costing a sort per element.
    std::stable_sort(bands.begin(), bands.end(), [](const OperatingModeBand& a, const OperatingModeBand& b) {
        return a.starting_frequency < b.starting_frequency;
    });
    meters.orderOutputs();
    // Has to follow the sort, since it compares each band with its neighbours.
    finalize();
    return ok;
}

bool OperatingMode::readModifiers(const QDomElement& element, ModifierReading& reading)
{
    QHash<QString, int>& groupIndex = reading.groupIndex;
    // Looks at the name as read so far, so the name element has to precede the modifiers for the
    // WB415K rules to apply.
    const bool wb415k = isWb415k(name);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!hasTag(child, "modifier"))
            continue;
        Modifier option;
        // Options read before the failing one stay in their groups, and the move of "FLAT" below
        // is skipped.
        if (!option.read(child))
            return false;
        // "FLAT 2" becomes a default here, while "FLAT BOOST" keeps the flag it was read with.
        if (wb415k && option.name.contains(QLatin1String("FLAT")) && !option.name.contains(QLatin1String("BOOST")))
            option.isDefault = true;
        const QString key = option.type.toLower();
        const auto group = groupIndex.constFind(key);
        if (group != groupIndex.constEnd()) {
            modifierGroups[group.value()].options.append(option);
        } else {
            // The size before the append is the position the new group will have.
            groupIndex.insert(key, modifierGroups.size());
            modifierGroups.append(ModifierGroup{key, {option}});
        }
    }
    const auto switchGroup = groupIndex.constFind(switchKey);
    // Taken only after the loop, because appending a group can reallocate the vector and leave an
    // earlier pointer dangling.
    ModifierGroup* switches = switchGroup == groupIndex.constEnd() ? nullptr : &modifierGroups[switchGroup.value()];
    if (wb415k && switches && switches->options.size() >= 2) {
        QVector<Modifier>& options = switches->options;
        const QLatin1String flat("FLAT");
        // The first option behind index 0 named exactly "FLAT" goes to the front: A, B, FLAT
        // becomes FLAT, A, B, and the scan for the next modifiers element starts at index 3.
        int i = reading.flatScanStart;
        while (i < options.size() && options.at(i).name != flat)
            ++i;
        if (i < options.size()) {
            options.move(i, 0);
            // The former first option is now second; the ones behind it up to the
            // moved one were passed over.
            reading.flatScanStart = options.at(1).name == flat ? 1 : i + 1;
        } else {
            // No option from index 1 on is named "FLAT", so only options appended later need a
            // look.
            reading.flatScanStart = options.size();
        }
    }
    return true;
}

void OperatingMode::finalize()
{
    const int n = bands.size();
    for (int i = 0; i < n; ++i) {
        const OperatingModeBand& band = bands[i];
        // Overlapping neighbours meet at the mean of their two grid indexes. If one band ends at
        // 200 Hz (9.97) and the next starts at 100 Hz (6.97), both get index 8.47, which snaps to
        // step 8, about 127 Hz. Both sides use the same two numbers, so the edges come out exactly
        // equal and the edge tests in bandHeadroom can compare with ==.
        double start = gridIndex(band.starting_frequency);
        if (i > 0 && bands[i - 1].ending_frequency > band.starting_frequency)
            start = (start + gridIndex(bands[i - 1].ending_frequency)) / 2.0;
        double end = gridIndex(band.ending_frequency);
        if (i < n - 1 && band.ending_frequency > bands[i + 1].starting_frequency)
            end = (end + gridIndex(bands[i + 1].starting_frequency)) / 2.0;
        OperatingModeBand snapped = band;
        snapped.starting_frequency = gridFrequency(start);
        snapped.ending_frequency = gridFrequency(end);
        gridBands.append(snapped);
    }

    // A value of 0 counts as not yet derived; any other value is kept.
    if (minimumHeadroom == 0.0 && !gridBands.isEmpty()) {
        minimumHeadroom = gridBands.first().headroom();
        for (const OperatingModeBand& band : gridBands)
            minimumHeadroom = std::min(minimumHeadroom, band.headroom());
    }

    // Only the "switch" group gets curves; the options of other groups keep theirs empty.
    ModifierGroup* switches = findModifier(switchKey);
    if (!switches)
        return;
    // The band headroom of every point of every option, found in one ascending pass.
    struct Asked
    {
        double frequency;
        int option;
        int point;
    };
    std::vector<Asked> asked;
    QVector<QVector<double>> headrooms(switches->options.size());
    for (int o = 0; o < switches->options.size(); ++o) {
        const QVector<ModifierPoint>& points = switches->options[o].points;
        headrooms[o].fill(0.0, points.size());
        for (int p = 0; p < points.size(); ++p) {
            // No band answers a frequency that is not a number.
            if (!std::isnan(points[p].frequency))
                asked.push_back({points[p].frequency, o, p});
        }
    }
    // The sweep needs ascending frequencies, so the points of all options are mixed here; option
    // and point carry each answer back to its place.
    std::sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) { return a.frequency < b.frequency; });
    HeadroomSweep sweep(gridBands);
    for (const Asked& point : asked)
        headrooms[point.option][point.point] = sweep.at(point.frequency);
    for (int o = 0; o < switches->options.size(); ++o) {
        Modifier& option = switches->options[o];
        for (int p = 0; p < option.points.size(); ++p) {
            const ModifierPoint& point = option.points[p];
            // A point at -3 dB in a band with max_spl 130 and sensitivity 100 gets level -3 + 30 =
            // 27; with a minimumHeadroom of 25 the other curve gets 22.
            option.levelCurve.append({point.frequency, point.db + headrooms[o][p], point.phase});
            option.minimumHeadroomCurve.append({point.frequency, point.db + minimumHeadroom, point.phase});
        }
    }
    if (gridBands.isEmpty())
        return;

    // Outside the mode's range both curves stay at the value of their nearest point
    // inside it.
    const double low = gridBands.first().starting_frequency;
    const double high = gridBands.last().ending_frequency;
    for (Modifier& option : switches->options) {
        const int count = std::min(option.levelCurve.size(), option.points.size());
        double level = 0.0;
        double minimum = 0.0;
        // Walking down lets each point below the range take the value of the nearest one above:
        // with low at 50.4 Hz, points at 25.2 and 40 Hz take the value at 50.4 Hz. This relies on
        // points in ascending order. If no point reaches low, the values become 0.
        for (int j = count - 1; j >= 0; --j) {
            if (option.points[j].frequency >= low) {
                level = option.levelCurve[j].db;
                minimum = option.minimumHeadroomCurve[j].db;
            } else {
                option.levelCurve[j].db = level;
                option.minimumHeadroomCurve[j].db = minimum;
            }
        }
        level = 0.0;
        minimum = 0.0;
        // The same upwards for points above high, starting from 0 again, so an option with no
        // point at or below high ends at 0 throughout.
        for (int j = 0; j < count; ++j) {
            if (option.points[j].frequency <= high) {
                level = option.levelCurve[j].db;
                minimum = option.minimumHeadroomCurve[j].db;
            } else {
                option.levelCurve[j].db = level;
                option.minimumHeadroomCurve[j].db = minimum;
            }
        }
    }
}

// Unlike the sweep it takes frequencies in any order, at the cost of a walk over the bands per
// call. It reads gridBands, so it gives 0 until finalize has run.
double OperatingMode::headroomAt(double frequency) const
{
    double headroom = 0.0;
    for (int i = 0; i < gridBands.size(); ++i) {
        if (bandHeadroom(gridBands, i, frequency, headroom))
            return headroom;
    }
    return 0.0;
}

void OperatingMode::makeDummy()
{
    name = QStringLiteral("Dummy Op Mode");
    glo_file.clear();
    // This band goes straight into gridBands with all its values at 0, so on a fresh mode the
    // headroom is 0 everywhere and both curves of the option come out at 0 dB.
    gridBands.append(OperatingModeBand());
    Modifier none;
    none.makeNone();
    addOption(switchKey, none);
    finalize();
}

// The pointer leads into modifierGroups and must not be used after a group is appended. Keys read
// from a document are in lower case, so "Switch" would not find them.
ModifierGroup* OperatingMode::findModifier(const QString& key)
{
    for (ModifierGroup& group : modifierGroups) {
        if (group.key == key)
            return &group;
    }
    return nullptr;
}

const ModifierGroup* OperatingMode::findModifier(const QString& key) const
{
    return const_cast<OperatingMode*>(this)->findModifier(key);
}

// Stores the key as given, without the lower-casing that readModifiers does.
void OperatingMode::addOption(const QString& key, const Modifier& option)
{
    if (ModifierGroup* group = findModifier(key)) {
        group->options.append(option);
        return;
    }
    modifierGroups.append(ModifierGroup{key, {option}});
}

QVector<QPair<int, QString>> profileOptions(const ZokDefinitionFile& definition)
{
    // The set does both the sorting and the removal of repeats. A value that is not a number is
    // listed under 0, because toInt gives 0 for it.
    std::set<std::pair<int, QString>> found;
    if (definition.acousticData) {
        for (const OperatingMode& mode : definition.acousticData->operatingModes) {
            const ModifierGroup* profiles = mode.findModifier(QStringLiteral("profile"));
            if (!profiles)
                continue;
            for (const Modifier& option : profiles->options) {
                if (!option.value.isEmpty())
                    found.emplace(option.value.toInt(), option.name);
            }
        }
    }
    QVector<QPair<int, QString>> result;
    for (const auto& entry : found)
        result.append(qMakePair(entry.first, entry.second));
    return result;
}

} // namespace zok
