/*
 * Turns SPL grids, SPL results, bands and cell records into cereal binary data and declares the
 * functions that read entries back. Passing a record to an archive picks its save function, and
 * lists inside a record go through writeList. The binary form holds no field names, so the order
 * of values in a save function is the format, and a reader must take them in that order.
 */
#pragma once

// The records that several entries of the acoustic-model archive share, written
// with cereal's binary archive (class versions once per type and entry) and read
// back through an EntryReader.

#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/archive/EntryReader.h"
#include "acoustics/calc/SurfaceResults.h"

#include <cereal/archives/binary.hpp>
#include <cereal/cereal.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zok::archive {

// Puts a 64-bit count first, the width EntryReader::count64 takes, then the values one by one; an
// empty list is eight zero bytes.
template <class Value>
void writeList(cereal::BinaryOutputArchive& ar, const std::vector<Value>& values)
{
    ar(cereal::make_size_tag(static_cast<cereal::size_type>(values.size())));
    for (const Value& value : values)
        ar(value);
}

std::vector<float> readFloatList(EntryReader& in);
std::vector<double> readDoubleList(EntryReader& in);

void readSplGrid(EntryReader& in, SplGrid& grid);
void readSplResult(EntryReader& in, SplResult& result);

void writeViewState(cereal::BinaryOutputArchive& ar, const DesignViewState& state);
// The section version, then the four maps.
DesignViewState readViewState(EntryReader& in);

} // namespace zok::archive

namespace cereal {

template <class Archive>
void save(Archive& ar, const zok::SplGrid& grid, std::uint32_t const)
{
    ar(static_cast<std::uint32_t>(grid.rows), static_cast<std::uint32_t>(grid.columns));
    zok::archive::writeList(ar, grid.values);
}

template <class Archive>
void save(Archive& ar, const zok::SplResult& result, std::uint32_t const)
{
    zok::archive::writeList(ar, result.xs);
    zok::archive::writeList(ar, result.ys);
    zok::archive::writeList(ar, result.zs);
    ar(result.coarse, result.fine, result.minSpl, result.maxSpl);
}

template <class Archive>
void save(Archive& ar, const PEQBand& band, std::uint32_t const)
{
    ar(static_cast<std::uint8_t>(band.flag), band.type, band.gain, band.frequency, band.q);
}

template <class Archive>
void save(Archive& ar, const CellInfo& cell, std::uint32_t const)
{
    ar(cell.tagAddress, cell.tagName, cell.section, cell.position.x, cell.position.y, cell.position.z, cell.aimAngle,
        cell.second, cell.third, cell.secondPosition.x, cell.secondPosition.y, cell.secondPosition.z,
        cell.thirdPosition.x, cell.thirdPosition.y, cell.thirdPosition.z);
    // The class version of PEQBand follows the count of the first non-empty list in an entry and
    // is not repeated for later bands.
    zok::archive::writeList(ar, cell.bands);
}

} // namespace cereal

// A version of 0 is still written, as four bytes ahead of a type's first record, which
// EntryReader::versionOnce steps over.
CEREAL_CLASS_VERSION(zok::SplGrid, 0)
CEREAL_CLASS_VERSION(zok::SplResult, 0)
CEREAL_CLASS_VERSION(PEQBand, 0)
CEREAL_CLASS_VERSION(CellInfo, 0)
