#pragma once

#include "engine/FoldedSources.h"
#include "engine/XferFxn.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class CGLObject;

// A receiver point in engine coordinates (metres). Points are ordered by x, then
// y, then z, and are the same key only when all three are exactly equal.
struct ReceiverPoint {
    bool operator<(const ReceiverPoint& other) const
    {
        if (x != other.x)
            return x < other.x;
        if (y != other.y)
            return y < other.y;
        return z < other.z;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Mixes all bits of a point, -0 taken as 0.
struct ReceiverPointHash {
    std::size_t operator()(const ReceiverPoint& point) const;
};

struct ReceiverPointEqual {
    bool operator()(const ReceiverPoint& a, const ReceiverPoint& b) const
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

// Responses by receiver point, in the points' order.
class PointResponseMap : public std::map<ReceiverPoint, XferFxn>
{
};

// A value of a cached response. The cache's responses are only displayed, as
// levels and phases far coarser than single precision, so they are kept in it: half
// the room of the engine's values.
struct StoredValue {
    float re;
    float im;
};

// Rounds the response's values to those the cache keeps, so that a point reads
// the same whether it was just computed or found in the cache.
void RoundToStored(XferFxn& response);

// Room for the values of the cache's responses, in large blocks that are kept from
// one filling of the cache to the next: a map of many points asks for hundreds of
// megabytes at once, and memory the process has not touched before costs far more
// than the values written into it. Each thread takes its values from a run of its
// own, so the writers meet only once per run.
class ResponseStore
{
public:
    ResponseStore();
    ~ResponseStore();
    ResponseStore(const ResponseStore&) = delete;
    ResponseStore& operator=(const ResponseStore&) = delete;

    // Room for count values in the calling thread's run, and the filling it
    // belongs to.
    StoredValue* take(std::size_t count, std::uint64_t& filling);
    // The store's copy of the sweep, which the responses on it share; it lives as
    // long as the store. A map's points are all on one sweep or a few.
    const SweepDef* sweep(const SweepDef& sweep);
    // The filling whose values are current.
    std::uint64_t filling() const { return filling_.load(std::memory_order_acquire); }
    // A new filling: all room is free again; the blocks stay.
    void reset();

private:
    struct Block {
        StoredValue* values;
        std::size_t capacity;
    };

    std::mutex lock_;
    std::vector<Block> blocks_;
    // The block being handed out and the values of it already given.
    std::size_t current_ = 0;
    std::size_t used_ = 0;
    std::atomic<std::uint64_t> filling_;
    std::mutex sweepLock_;
    std::deque<SweepDef> sweeps_;
};

// A response of the cache: its sweep, delay and values, and where they stand.
struct StoredResponse {
    XferFxn response() const;

    const SweepDef* sweep = nullptr;
    double t0 = 0.0;
    const StoredValue* values = nullptr;
    std::uint32_t count = 0;
    bool wideSweep = false;
};

// All entries of a cache in the points' order, as the cache's record writes them.
struct OrderedPointResponses {
    std::size_t size() const { return entries.size(); }
    const ReceiverPoint& point(std::size_t i) const { return entries[i]->first; }
    XferFxn response(std::size_t i) const { return entries[i]->second.response(); }

    std::vector<const std::pair<const ReceiverPoint, StoredResponse>*> entries;
};

// The raw engine response at each receiver point asked for so far, and the folding
// of the engine model's sources they are computed from. No limit: it is emptied as
// a whole when the engine model changes, which also lets the folding go. Emptying
// it, or replacing its entries, must wait for the points being computed: they
// follow the engine model, which must not change under them either.
//
// The entries are spread over shards by point, each a hash table behind its own
// lock, so the workers of a map seldom wait for each other; together they read as
// one map in the points' order.
class PointCache
{
public:
    // Copies the point's response into out; false when there is none.
    bool find(const ReceiverPoint& point, XferFxn& out) const;
    // Keeps the response unless the point has one already: the first one stays.
    void emplace(const ReceiverPoint& point, const XferFxn& response);
    XferFxn at(const ReceiverPoint& point) const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    void clear();
    // The entries become those of the map; the folding goes.
    void replace(PointResponseMap&& entries);
    // A copy of all entries as one map.
    PointResponseMap ordered() const;
    // Calls write with all entries in the points' order while every shard is held.
    template <class Write>
    void inOrder(Write&& write) const;
    // Whether some shard is held at this moment.
    bool anyShardHeld() const;

    // The folding of the model's sources, made on first use; null when the model's
    // sources cannot be folded.
    const FoldedSources* folded(const CGLObject& model);

private:
    static constexpr std::size_t shardCount = 64;

    struct alignas(64) Shard {
        mutable std::mutex lock;
        std::unordered_map<ReceiverPoint, StoredResponse, ReceiverPointHash, ReceiverPointEqual> entries;
    };

    Shard& shardOf(const ReceiverPoint& point);
    const Shard& shardOf(const ReceiverPoint& point) const;
    void releaseFolding();
    OrderedPointResponses sortedEntries() const;

    ResponseStore store_;
    std::array<Shard, shardCount> shards_;
    std::mutex foldLock_;
    std::atomic<bool> foldTried_{false};
    std::unique_ptr<const FoldedSources> folded_;
};

template <class Write>
void PointCache::inOrder(Write&& write) const
{
    std::array<std::unique_lock<std::mutex>, shardCount> held;
    for (std::size_t s = 0; s < shardCount; ++s)
        held[s] = std::unique_lock<std::mutex>(shards_[s].lock);
    write(sortedEntries());
}
