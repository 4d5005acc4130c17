#include "acoustics/bridge/PointCache.h"

#include "engine/GLObject.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

std::uint64_t Bits(double x)
{
    // -0 and +0 are the same key.
    const double normalised = x + 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &normalised, sizeof bits);
    return bits;
}

// A 64-bit mix (splitmix64's finaliser).
std::uint64_t Mixed(std::uint64_t h)
{
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

constexpr std::size_t megabyte = std::size_t(1) << 20;
// Blocks start at 2 MB and double up to 64 MB; each is aligned for large pages.
constexpr std::size_t firstBlockValues = 2 * megabyte / sizeof(StoredValue);
constexpr std::size_t largestBlockValues = 64 * megabyte / sizeof(StoredValue);
constexpr std::size_t blockAlignment = 2 * megabyte;
// A thread's run: room for a few dozen responses of a usual sweep.
constexpr std::size_t runValues = megabyte / 4 / sizeof(StoredValue);

// Fillings are numbered across all stores, so that a thread's run never passes
// from one store or filling to another.
std::atomic<std::uint64_t> lastFilling{0};

std::uint64_t NewFilling()
{
    return lastFilling.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct Run {
    std::uint64_t filling = 0;
    StoredValue* next = nullptr;
    std::size_t left = 0;
};

thread_local Run run;

StoredValue* NewBlock(std::size_t values)
{
    const std::size_t bytes = (values * sizeof(StoredValue) + blockAlignment - 1) / blockAlignment * blockAlignment;
    void* block = std::aligned_alloc(blockAlignment, bytes);
    if (!block)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Large pages make the first touch of the block cheap; it is only a hint.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<StoredValue*>(block);
}

// The last sweep the thread found in a store, by the store's filling when found.
struct LastSweep {
    std::uint64_t filling = 0;
    const SweepDef* sweep = nullptr;
};

thread_local LastSweep lastSweep;

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Equal in every field, to the bit: what the response is given back on is what
// it was computed on.
bool SameSweep(const SweepDef& a, const SweepDef& b)
{
    return a.m_SweepType == b.m_SweepType && SameBits(a.m_StartF, b.m_StartF) && SameBits(a.m_StopF, b.m_StopF)
        && SameBits(a.m_PointsPerOctave, b.m_PointsPerOctave) && SameBits(a.m_LinSpc, b.m_LinSpc)
        && a.NumPts == b.NumPts && a.m_dFreq.size() == b.m_dFreq.size()
        && (a.m_dFreq.empty() || std::memcmp(a.m_dFreq.data(), b.m_dFreq.data(), a.m_dFreq.size() * sizeof(double)) == 0);
}

void CopyInto(const StoredResponse& stored, XferFxn& out)
{
    out.m_Sweep = *stored.sweep;
    out.t0 = stored.t0;
    out.SetWideSweep(stored.wideSweep);
    out.m_xValue.resize(stored.count);
    for (std::size_t i = 0; i < stored.count; ++i)
        out.m_xValue[i] = ecomplex(stored.values[i].re, stored.values[i].im);
}

} // namespace

void RoundToStored(XferFxn& response)
{
    // One part at a time: GCC 12's vectoriser drops the rounding of both parts of
    // a value in one statement, taking it for a copy.
    std::vector<ecomplex>& values = response.m_xValue;
    for (ecomplex& value : values)
        value.R = static_cast<float>(value.R);
    for (ecomplex& value : values)
        value.X = static_cast<float>(value.X);
}

std::size_t ReceiverPointHash::operator()(const ReceiverPoint& point) const
{
    return Mixed(Bits(point.x) ^ Mixed(Bits(point.y) ^ Mixed(Bits(point.z))));
}

ResponseStore::ResponseStore()
    : filling_(NewFilling())
{
}

ResponseStore::~ResponseStore()
{
    for (const Block& block : blocks_)
        std::free(block.values);
}

StoredValue* ResponseStore::take(std::size_t count, std::uint64_t& filling)
{
    filling = this->filling();
    if (run.filling != filling || run.left < count) {
        const std::size_t wanted = std::max(count, runValues);
        const std::lock_guard<std::mutex> lock(lock_);
        filling = filling_.load(std::memory_order_relaxed);
        while (current_ < blocks_.size() && blocks_[current_].capacity - used_ < wanted) {
            ++current_;
            used_ = 0;
        }
        if (current_ == blocks_.size()) {
            const std::size_t grown = blocks_.empty() ? firstBlockValues : 2 * blocks_.back().capacity;
            const std::size_t capacity = std::max(wanted, std::min(grown, largestBlockValues));
            blocks_.push_back({NewBlock(capacity), capacity});
            used_ = 0;
        }
        run = Run{filling, blocks_[current_].values + used_, wanted};
        used_ += wanted;
    }
    StoredValue* room = run.next;
    run.next += count;
    run.left -= count;
    return room;
}

void ResponseStore::reset()
{
    const std::lock_guard<std::mutex> lock(lock_);
    filling_.store(NewFilling(), std::memory_order_release);
    current_ = 0;
    used_ = 0;
}

const SweepDef* ResponseStore::sweep(const SweepDef& sweep)
{
    // Sweeps are never let go while the store lives, so the thread's last one
    // stays valid; the filling tells which store it came from.
    const std::uint64_t current = filling();
    if (lastSweep.filling == current && SameSweep(*lastSweep.sweep, sweep))
        return lastSweep.sweep;
    const std::lock_guard<std::mutex> lock(sweepLock_);
    auto found = std::find_if(
        sweeps_.begin(), sweeps_.end(), [&](const SweepDef& kept) { return SameSweep(kept, sweep); });
    if (found == sweeps_.end())
        found = sweeps_.insert(sweeps_.end(), sweep);
    lastSweep = LastSweep{current, &*found};
    return lastSweep.sweep;
}

XferFxn StoredResponse::response() const
{
    XferFxn out(0.0, 0.0);
    CopyInto(*this, out);
    return out;
}

PointCache::Shard& PointCache::shardOf(const ReceiverPoint& point)
{
    return const_cast<Shard&>(static_cast<const PointCache*>(this)->shardOf(point));
}

const PointCache::Shard& PointCache::shardOf(const ReceiverPoint& point) const
{
    // The table of a shard spreads its points by the hash's other bits.
    return shards_[(ReceiverPointHash()(point) >> 58) % shardCount];
}

bool PointCache::find(const ReceiverPoint& point, XferFxn& out) const
{
    const Shard& shard = shardOf(point);
    const std::lock_guard<std::mutex> lock(shard.lock);
    const auto found = shard.entries.find(point);
    if (found == shard.entries.end())
        return false;
    CopyInto(found->second, out);
    return true;
}

void PointCache::emplace(const ReceiverPoint& point, const XferFxn& response)
{
    // The values are copied before the lock is taken; inside it only the table
    // changes.
    const std::size_t count = response.m_xValue.size();
    std::uint64_t filling = store_.filling();
    StoredValue* values = count > 0 ? store_.take(count, filling) : nullptr;
    for (std::size_t i = 0; i < count; ++i)
        values[i] = StoredValue{static_cast<float>(response.m_xValue[i].R), static_cast<float>(response.m_xValue[i].X)};
    const StoredResponse stored{
        store_.sweep(response.m_Sweep), response.t0, values, static_cast<std::uint32_t>(count), response.IsWideSweep()};
    Shard& shard = shardOf(point);
    const std::lock_guard<std::mutex> lock(shard.lock);
    // Room of an earlier filling may already be another response's.
    if (filling == store_.filling())
        shard.entries.try_emplace(point, stored);
}

XferFxn PointCache::at(const ReceiverPoint& point) const
{
    const Shard& shard = shardOf(point);
    const std::lock_guard<std::mutex> lock(shard.lock);
    return shard.entries.at(point).response();
}

std::size_t PointCache::size() const
{
    std::size_t n = 0;
    for (const Shard& shard : shards_) {
        const std::lock_guard<std::mutex> lock(shard.lock);
        n += shard.entries.size();
    }
    return n;
}

void PointCache::clear()
{
    for (Shard& shard : shards_) {
        const std::lock_guard<std::mutex> lock(shard.lock);
        shard.entries.clear();
    }
    store_.reset();
    releaseFolding();
}

void PointCache::replace(PointResponseMap&& entries)
{
    clear();
    for (const auto& entry : entries)
        emplace(entry.first, entry.second);
    entries.clear();
}

PointResponseMap PointCache::ordered() const
{
    PointResponseMap all;
    for (const Shard& shard : shards_) {
        const std::lock_guard<std::mutex> lock(shard.lock);
        for (const auto& entry : shard.entries)
            all.emplace(entry.first, entry.second.response());
    }
    return all;
}

bool PointCache::anyShardHeld() const
{
    for (const Shard& shard : shards_) {
        if (!shard.lock.try_lock())
            return true;
        shard.lock.unlock();
    }
    return false;
}

OrderedPointResponses PointCache::sortedEntries() const
{
    OrderedPointResponses ordered;
    for (const Shard& shard : shards_) {
        for (const auto& entry : shard.entries)
            ordered.entries.push_back(&entry);
    }
    std::sort(ordered.entries.begin(), ordered.entries.end(),
        [](const auto* a, const auto* b) { return a->first < b->first; });
    return ordered;
}

const FoldedSources* PointCache::folded(const CGLObject& model)
{
    if (foldTried_.load(std::memory_order_acquire))
        return folded_.get();
    const std::lock_guard<std::mutex> lock(foldLock_);
    if (!foldTried_.load(std::memory_order_relaxed)) {
        folded_ = model.FoldSources();
        foldTried_.store(true, std::memory_order_release);
    }
    return folded_.get();
}

void PointCache::releaseFolding()
{
    const std::lock_guard<std::mutex> lock(foldLock_);
    folded_.reset();
    foldTried_.store(false, std::memory_order_release);
}
