/*
 * Reads the binary records of lists, SPL grids, SPL results and the design-view state, and writes
 * the last of these. The records hold no field names, so fields are read in the order they were
 * written, and writeViewState and readViewState must change together. Lists and maps begin with a
 * 64-bit count, and the readers hand count64 the smallest number of bytes one element can take.
 */
#include "acoustics/archive/ArchiveRecords.h"

#include <map>
#include <string>
#include <utility>

namespace zok::archive {

namespace {

// The least a map entry takes: a 4-byte key and the 8-byte count of an empty list or map, 12
// bytes.
constexpr std::size_t mapEntrySize = sizeof(std::int32_t) + sizeof(std::uint64_t);

std::vector<double> readDoubles(EntryReader& in)
{
    std::vector<double> values(in.count64(sizeof(double)));
    for (double& value : values)
        value = in.float64();
    return values;
}

PEQBand readBand(EntryReader& in)
{
    // The class version is stored once per type, not per band, so the 17 bytes readCell counts for
    // a band leave it out.
    in.versionOnce<PEQBand>();
    PEQBand band;
    band.flag = in.read<std::uint8_t>();
    band.type = in.int32();
    band.gain = in.float32();
    band.frequency = in.float32();
    band.q = in.float32();
    return band;
}

Point3D readPoint(EntryReader& in)
{
    Point3D point;
    point.x = in.float32();
    point.y = in.float32();
    point.z = in.float32();
    return point;
}

CellInfo readCell(EntryReader& in)
{
    in.versionOnce<CellInfo>();
    CellInfo cell;
    cell.tagAddress = in.int32();
    cell.tagName = in.int32();
    cell.section = in.int32();
    cell.position = readPoint(in);
    cell.aimAngle = in.float64();
    cell.second = in.float64();
    cell.third = in.float64();
    cell.secondPosition = readPoint(in);
    cell.thirdPosition = readPoint(in);
    // A band is one byte and four 32-bit values.
    cell.bands.resize(in.count64(17));
    for (PEQBand& band : cell.bands)
        band = readBand(in);
    return cell;
}

void writeDoublesMap(cereal::BinaryOutputArchive& ar, const std::map<std::int32_t, std::vector<double>>& map)
{
    ar(cereal::make_size_tag(static_cast<cereal::size_type>(map.size())));
    for (const auto& entry : map) {
        ar(entry.first);
        writeList(ar, entry.second);
    }
}

std::map<std::int32_t, std::vector<double>> readDoublesMap(EntryReader& in)
{
    std::map<std::int32_t, std::vector<double>> map;
    for (std::size_t n = in.count64(mapEntrySize); n > 0; --n) {
        // The key is read in its own statement because the order in which arguments are evaluated
        // is not fixed. The list of a repeated key is still read, which leaves the reader at the
        // next entry.
        const std::int32_t key = in.int32();
        // A key written twice keeps its first value, as a map's insert does.
        map.emplace(key, readDoubles(in));
    }
    return map;
}

} // namespace

std::vector<float> readFloatList(EntryReader& in)
{
    std::vector<float> values(in.count64(sizeof(float)));
    for (float& value : values)
        value = in.float32();
    return values;
}

std::vector<double> readDoubleList(EntryReader& in)
{
    return readDoubles(in);
}

void readSplGrid(EntryReader& in, SplGrid& grid)
{
    in.versionOnce<SplGrid>();
    // Kept as read, so that a grid is written back as it came; SplGrid::isComplete
    // tells whether the counts fit the values.
    grid.rows = static_cast<int>(in.uint32());
    grid.columns = static_cast<int>(in.uint32());
    grid.values = readFloatList(in);
}

void readSplResult(EntryReader& in, SplResult& result)
{
    in.versionOnce<SplResult>();
    result.xs = readFloatList(in);
    result.ys = readFloatList(in);
    result.zs = readFloatList(in);
    // The class version of SplGrid comes with the first grid, so the order of these two matters.
    readSplGrid(in, result.coarse);
    readSplGrid(in, result.fine);
    result.minSpl = in.float32();
    result.maxSpl = in.float32();
}

void writeViewState(cereal::BinaryOutputArchive& ar, const DesignViewState& state)
{
    writeDoublesMap(ar, state.moduleAims);
    ar(cereal::make_size_tag(static_cast<cereal::size_type>(state.cellInfo.size())));
    for (const auto& entry : state.cellInfo) {
        ar(entry.first);
        writeList(ar, entry.second);
    }
    writeDoublesMap(ar, state.moduleSeams);
    ar(cereal::make_size_tag(static_cast<cereal::size_type>(state.speakerParams.size())));
    for (const auto& array : state.speakerParams) {
        // The cast fixes the key at 32 bits, the width readViewState takes back.
        ar(std::int32_t(array.first));
        ar(cereal::make_size_tag(static_cast<cereal::size_type>(array.second.size())));
        for (const auto& speaker : array.second) {
            ar(std::int32_t(speaker.first));
            ar(cereal::make_size_tag(static_cast<cereal::size_type>(speaker.second.size())));
            for (const auto& parameter : speaker.second) {
                // The name goes as its length and raw bytes, without a terminator: four letters
                // take 8 + 4 bytes, and 20 with the word and value that follow.
                ar(cereal::make_size_tag(static_cast<cereal::size_type>(parameter.first.size())));
                ar(cereal::binary_data(parameter.first.data(), parameter.first.size()));
                ar(std::uint32_t(parameter.second.first), parameter.second.second);
            }
        }
    }
}

DesignViewState readViewState(EntryReader& in)
{
    // One 32-bit value ahead of the maps is read and dropped. writeViewState does not write it, so
    // it must already stand before the state.
    in.int32();
    DesignViewState state;
    state.moduleAims = readDoublesMap(in);
    for (std::size_t n = in.count64(mapEntrySize); n > 0; --n) {
        const std::int32_t key = in.int32();
        // Without bands a cell takes 12 bytes of integers, 36 of points, 24 of doubles and 8 for
        // the count, 80 in all.
        std::vector<CellInfo> cells;
        // The smallest cell: its fields and the count of its bands.
        for (std::size_t c = in.count64(80); c > 0; --c)
            cells.push_back(readCell(in));
        state.cellInfo.emplace(key, std::move(cells));
    }
    state.moduleSeams = readDoublesMap(in);
    for (std::size_t n = in.count64(mapEntrySize); n > 0; --n) {
        const std::int32_t array = in.int32();
        std::map<int, std::map<std::string, std::pair<unsigned int, float>>> speakers;
        for (std::size_t s = in.count64(mapEntrySize); s > 0; --s) {
            const std::int32_t speaker = in.int32();
            std::map<std::string, std::pair<unsigned int, float>> parameters;
            // An empty name still takes its 8-byte length, and the word and value 8 more, so 16 is
            // the least.
            for (std::size_t p = in.count64(sizeof(std::uint64_t) + 8); p > 0; --p) {
                const std::string name = in.text();
                const std::uint32_t word = in.uint32();
                const float value = in.float32();
                parameters.emplace(name, std::make_pair(word, value));
            }
            speakers.emplace(speaker, std::move(parameters));
        }
        // The first value wins here too: a repeated array key drops its later speakers whole,
        // without merging them.
        state.speakerParams.emplace(array, std::move(speakers));
    }
    return state;
}

} // namespace zok::archive
