/*
 * Derives, for all definitions at once, the splay and column lists that lookups use from the
 * source lists each product states. Data flows both ways: a product's own entries go into its own
 * derived lists, and entries that describe a relation from the other side are turned round and
 * stored with the other product. One IndexBuilder spans the whole run, collects additions and
 * sorts at the end. indexConnections runs its passes in a fixed order, since clearing a product's
 * lists after another product has added to them would lose those entries and leave the builder
 * with dangling pointers.
 */
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"

#include "core/Units.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zok {

namespace {

// A derived list stops growing here: connection data is outside input.
constexpr std::size_t maxListEntries = 4096;

using SplayLess = bool (*)(const ConnectionItem&, const ConnectionItem&);

// Collects the entries of one indexing run and sorts each touched list once at the
// end. Both splay orders have the same ties, so sorting a list again, stably, after
// every insertion leaves it as one stable sort of all its entries in insertion order
// by the order of the last insertion would; column lists always use one order.
class IndexBuilder
{
public:
    // The order asked for by the last accepted insertion applies to the whole list, not just to
    // that item. An insertion dropped at the size limit returns before it can change the order.
    void addSplay(ConnectionItemMap& lists, const QString& key, const ConnectionItem& item, bool ascending)
    {
        std::vector<ConnectionItem>& list = lists[key];
        if (list.size() >= maxListEntries)
            return;
        list.push_back(item);
        splayOrders[&list] = ascending ? splayLessAscending : splayLessDescending;
    }

    void addColumn(ColumnConnectionMap& lists, const QString& key, const ColumnConnection& entry)
    {
        std::vector<ColumnConnection>& list = lists[key];
        // Fetched even though nothing is tested here, because finish sorts exactly the column
        // lists that have a key set. A key is added only together with its entry, so the set keeps
        // matching the list when the limit is reached.
        std::set<ColumnConnection::Key>& keys = keysOf(list);
        if (list.size() >= maxListEntries)
            return;
        list.push_back(entry);
        keys.insert(entry.key());
    }

    // Only when the list holds no equal entry.
    void addColumnOnce(ColumnConnectionMap& lists, const QString& key, const ColumnConnection& entry)
    {
        if (!keysOf(lists[key]).count(entry.key()))
            addColumn(lists, key, entry);
    }

    // Call once all additions are done; until then the lists are in insertion order. The sorts
    // must be stable because ties keep that order.
    void finish()
    {
        for (auto& [list, less] : splayOrders)
            std::stable_sort(list->begin(), list->end(), less);
        for (auto& entry : columnKeys)
            std::stable_sort(entry.first->begin(), entry.first->end(), columnLess);
    }

private:
    // The first request for a list builds its key set from what the list already holds, and later
    // requests reuse it. This makes the duplicate test a set lookup instead of a scan of up to
    // 4096 entries.
    std::set<ColumnConnection::Key>& keysOf(std::vector<ColumnConnection>& list)
    {
        auto found = columnKeys.find(&list);
        if (found == columnKeys.end()) {
            std::set<ColumnConnection::Key> keys;
            for (const ColumnConnection& existing : list)
                keys.insert(existing.key());
            found = columnKeys.emplace(&list, std::move(keys)).first;
        }
        return found->second;
    }

    // Lists live in map nodes, which do not move while the run adds to them.
    std::map<std::vector<ConnectionItem>*, SplayLess> splayOrders;
    std::map<std::vector<ColumnConnection>*, std::set<ColumnConnection::Key>> columnKeys;
};

// Clears the four splay lists of one product and refills them from entries that connect below it.
// Restriction 1 puts an entry in topDown and groundUpInverted, both ascending; restriction 2 in
// topDownInverted and groundUp, both descending. With any other value it goes into all four,
// descending in the plain lists and ascending in the inverted ones. The top_down and ground_up
// flags each switch off their pair.
void indexOwnSplays(IndexBuilder& builder, ConnectionData& data)
{
    data.topDown.clear();
    data.topDownInverted.clear();
    data.groundUp.clear();
    data.groundUpInverted.clear();
    for (const auto& [key, items] : data.splays) {
        for (const ConnectionItem& item : items) {
            if (!item.connects_below)
                continue;
            if (item.top_down) {
                if (item.splay_restriction == 1) {
                    builder.addSplay(data.topDown, item.item, item, true);
                } else if (item.splay_restriction == 2) {
                    builder.addSplay(data.topDownInverted, item.item, item, false);
                } else {
                    builder.addSplay(data.topDown, item.item, item, false);
                    builder.addSplay(data.topDownInverted, item.item, item, true);
                }
            }
            if (item.ground_up) {
                if (item.splay_restriction == 1) {
                    builder.addSplay(data.groundUpInverted, item.item, item, true);
                } else if (item.splay_restriction == 2) {
                    builder.addSplay(data.groundUp, item.item, item, false);
                } else {
                    builder.addSplay(data.groundUp, item.item, item, false);
                    builder.addSplay(data.groundUpInverted, item.item, item, true);
                }
            }
        }
    }
}

// Entries in which the product says it connects below another one become entries of
// that other product.
void indexReverseSplays(IndexBuilder& builder, DefinitionLibrary::DefinitionMap& definitions,
                        const ZokDefinitionFile& definition)
{
    for (const auto& [key, items] : definition.connectionData->splays) {
        for (const ConnectionItem& item : items) {
            if (item.connects_below)
                continue;
            ZokDefinitionFile* upper = findDefinitionIn(definitions, item.item);
            if (!upper)
                continue;
            // The upper product may state no connections of its own, yet it must still be able to
            // list this one. The new object has no source entries, so the running pass finds
            // nothing to do in it.
            if (!upper->connectionData)
                upper->connectionData = std::make_unique<ConnectionData>();
            // The copy keeps angle, rotation, texts and indices; only the item and the direction
            // change. If A states B with connects_below false, B gets an entry under A.
            ConnectionItem reverse = item;
            reverse.item = definition.ident;
            reverse.connects_below = true;
            // Reverse entries go to the plain lists alone, and splay_restriction is not consulted.
            // Being added after the own splays, they also turn a list that was descending into an
            // ascending one.
            if (item.top_down)
                builder.addSplay(upper->connectionData->topDown, definition.ident, reverse, true);
            if (item.ground_up)
                builder.addSplay(upper->connectionData->groundUp, definition.ident, reverse, true);
        }
    }
}

// The neighbour's view of a column entry.
ColumnConnection reverseColumn(const ColumnConnection& entry, const QString& ident)
{
    ColumnConnection reverse;
    reverse.item = ident;
    reverse.top_down = entry.top_down;
    reverse.ground_up = entry.ground_up;
    reverse.id = 0;
    reverse.angle = normalizeAngle(-entry.angle);
    // The way back points the opposite way, hence the half turn, and is measured in the
    // neighbour's frame, hence the subtracted angle. With angle 0.2 and theta 0.5 the reverse has
    // angle -0.2 and theta 0.5 + 3.1416 - 0.2 = 3.4416, before normalizing. Reversing again gives
    // 0.2 and 0.5 plus a full turn, which is the original direction.
    reverse.theta = normalizeAngle(entry.theta + M_PI - entry.angle);
    reverse.rho = entry.rho;
    reverse.z = -entry.z;
    return reverse;
}

void indexColumns(IndexBuilder& builder, DefinitionLibrary::DefinitionMap& definitions,
                  ZokDefinitionFile& definition)
{
    ConnectionData& data = *definition.connectionData;
    for (const auto& [key, entries] : data.columns) {
        for (const ColumnConnection& entry : entries) {
            if (entry.top_down)
                builder.addColumn(data.columnsTopDown, entry.item, entry);
            if (entry.ground_up)
                builder.addColumn(data.columnsGroundUp, entry.item, entry);
        }
        // A second loop, so that for a product listed as its own neighbour all stated entries are
        // in place before a reverse is tested against them.
        for (const ColumnConnection& entry : entries) {
            ZokDefinitionFile* side = findDefinitionIn(definitions, entry.item);
            // A neighbour without connection data is skipped, not given an empty object as in
            // indexReverseSplays.
            if (!side || !side->connectionData)
                continue;
            const ColumnConnection reverse = reverseColumn(entry, definition.ident);
            if (reverse.top_down)
                builder.addColumnOnce(side->connectionData->columnsTopDown, definition.ident, reverse);
            if (reverse.ground_up)
                builder.addColumnOnce(side->connectionData->columnsGroundUp, definition.ident, reverse);
        }
    }
}

} // namespace

void indexConnections(DefinitionLibrary::DefinitionMap& definitions)
{
    IndexBuilder builder;
    for (auto& entry : definitions) {
        if (entry.second->connectionData)
            indexOwnSplays(builder, *entry.second->connectionData);
    }
    for (auto& entry : definitions) {
        if (entry.second->connectionData)
            indexReverseSplays(builder, definitions, *entry.second);
    }
    // Emptied for all products before the first column is added, because indexColumns also writes
    // into the neighbours' lists.
    for (auto& entry : definitions) {
        if (entry.second->connectionData) {
            entry.second->connectionData->columnsTopDown.clear();
            entry.second->connectionData->columnsGroundUp.clear();
        }
    }
    for (auto& entry : definitions) {
        if (entry.second->connectionData)
            indexColumns(builder, definitions, *entry.second);
    }
    builder.finish();
}

} // namespace zok
