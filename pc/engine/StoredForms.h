#pragma once

// What every stored form of the engine values (the framework's binary archive,
// the portable archive and the compact form) does alike when it reads one.

#include "engine/SweepDef.h"
#include "engine/XferFxn.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Fills items with count elements, each read by readItem into its place. Memory
// grows only with what the stream really holds, so a forged count ends in the
// archive's own read error instead of an allocation of that size.
template <class T, class ReadItem>
void ReadStoredItems(std::uint64_t count, std::vector<T>& items, ReadItem readItem)
{
    constexpr std::uint64_t reservedAtMost = 4096;
    items.clear();
    items.reserve(static_cast<std::size_t>(std::min(count, reservedAtMost)));
    for (std::uint64_t i = 0; i < count; ++i) {
        items.emplace_back();
        readItem(items.back());
    }
}

// Why a sweep just read cannot be used, for the archive's error, or null when it
// can: a sweep of no known type would complain at every point it is asked for,
// and one whose range, grid or listed frequencies are not finite numbers equals
// no sweep, itself included, so that no computation could settle on it.
const char* UnsoundStoredSweep(const SweepDef& sweep);
// The same for a transfer function. It may hold fewer values than its sweep has
// points (a short store, whose missing values read as 0), but it may not claim
// more points than its sweep's range, grid or list give: with no stored values
// behind them, such points would size the work of the first resampling from a
// count the file never held. A list sweep of the old form, stored without its
// list, keeps the count it was stored with.
const char* UnsoundStoredResponse(const XferFxn& response);
