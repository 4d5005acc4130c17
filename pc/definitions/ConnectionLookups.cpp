/*
 * Answers which products can be rigged to which, by walking the derived connection lists through
 * passive products, meaning those without acoustic data. connectionIdents follows a product's own
 * lists, and definitionsListing finds the products that list a given one; walkAcoustic takes
 * either as its step. framesFor walks towards the carrying hardware, while searchPath records the
 * passive products between two idents. The walks remember what they have visited, so cycles in the
 * data end. Results depend on the derived lists, so indexConnections has to run first.
 */
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"

#include <deque>

namespace zok {

namespace {

// Chains of frames and adapters are a few links long; a search never goes deeper.
constexpr int maxPathDepth = 64;

bool isAcoustic(const ZokDefinitionFile& definition)
{
    return definition.acousticData != nullptr;
}

using Lister = DefinitionLibrary::IdentSet (DefinitionLibrary::*)(const QString&, bool, bool) const;

// The walk through passive definitions. Below the first level the flags are always
// invertedBeyond, so each passive product needs to be walked once: that also cuts
// cycles in the connection data.
bool walkAcoustic(const DefinitionLibrary& library, Lister lister, const QString& ident,
                  DefinitionLibrary::IdentSet& out, bool flown, bool inverted, bool invertedBeyond)
{
    // The start is not entered here. If a passive start is reached again, it is walked a second
    // time with invertedBeyond, which may differ from the flag of the first step.
    DefinitionLibrary::IdentSet walked;
    std::deque<std::pair<QString, bool>> pending{{ident, inverted}};
    while (!pending.empty()) {
        // A copy is needed, not a reference, since pop_front destroys the element.
        const auto [from, invert] = pending.front();
        pending.pop_front();
        for (const QString& other : (library.*lister)(from, flown, invert)) {
            const ZokDefinitionFile* definition = library.findByIdent(other);
            if (!definition)
                continue;
            // An acoustic product is a result and ends its branch; what lies behind it is not
            // looked at.
            if (isAcoustic(*definition))
                out.insert(other);
            else if (walked.insert(other).second)
                pending.emplace_back(other, invertedBeyond);
        }
    }
    // The set is added to and not cleared, so entries the caller left in it also make the result
    // true.
    return !out.empty();
}

// Depth-first search that extends path by the passive products between from and target, leaving
// out both ends. From a frame through an adapter to a loudspeaker the path gains just the adapter;
// a direct connection succeeds with nothing added. The target has to be acoustic to be matched. On
// failure path comes back as it went in.
bool searchPath(const DefinitionLibrary& library, const QString& from, const QString& target, QStringList& path,
                bool flown, bool inverted, bool invertedBeyond, DefinitionLibrary::IdentSet& searched, int depth)
{
    QStringList working = path;
    bool found = false;
    for (const QString& other : library.connectionIdents(from, flown, inverted)) {
        const ZokDefinitionFile* definition = library.findByIdent(other);
        if (!definition)
            continue;
        // Once a branch has succeeded, working holds the finished path, and the remaining idents
        // must not extend or reset it.
        if (isAcoustic(*definition) || found) {
            if (other == target) {
                path = working;
                return true;
            }
            continue;
        }
        // A passive product searched before failed then, and fails again.
        if (depth >= maxPathDepth || !searched.insert(other).second)
            continue;
        working.append(other);
        found = searchPath(library, other, target, working, flown, invertedBeyond, invertedBeyond, searched,
                           depth + 1);
        if (!found)
            working = path;
    }
    path = working;
    return found;
}

} // namespace

// Looks at every definition on each call, so a walk that uses it as its step repeats this scan for
// each product it visits.
DefinitionLibrary::IdentSet DefinitionLibrary::definitionsListing(const QString& ident, bool flown,
                                                                  bool inverted) const
{
    IdentSet result;
    for (const auto& [key, definition] : definitions()) {
        if (definition->hasConnection(ident, flown, inverted))
            result.insert(key);
    }
    return result;
}

// An unknown ident or a product without connection data gives an empty set, the same answer as a
// product that connects to nothing.
DefinitionLibrary::IdentSet DefinitionLibrary::connectionIdents(const QString& ident, bool flown,
                                                                bool inverted) const
{
    IdentSet result;
    const auto found = definitions().find(ident);
    if (found == definitions().end() || !found->second->connectionData)
        return result;
    for (const auto& entry : found->second->connectionData->splayList(flown, inverted))
        result.insert(entry.first);
    return result;
}

bool DefinitionLibrary::acousticListing(const QString& ident, IdentSet& out, bool flown, bool inverted,
                                        bool invertedBeyond) const
{
    return walkAcoustic(*this, &DefinitionLibrary::definitionsListing, ident, out, flown, inverted, invertedBeyond);
}

bool DefinitionLibrary::acousticConnections(const QString& ident, IdentSet& out, bool flown, bool inverted,
                                            bool invertedBeyond) const
{
    return walkAcoustic(*this, &DefinitionLibrary::connectionIdents, ident, out, flown, inverted, invertedBeyond);
}

bool DefinitionLibrary::acousticConnections(const QString& ident, IdentSet& out, bool flown, bool inverted) const
{
    return acousticConnections(ident, out, flown, inverted, inverted);
}

// Walks from a product through the definitions that list it. Passive ones without hang modes are
// passed through, using invertSpeakers; those with hang modes are candidates, looked up with
// invertFlybar. Hits are added to out, and the result tells whether out holds anything at all.
bool DefinitionLibrary::framesFor(const QString& ident, IdentSet& out, bool flown, bool invertFlybar,
                                  bool invertSpeakers, bool includeAcoustic) const
{
    // Every passive product passed on the way is searched with the same flags, so once.
    IdentSet walked{ident};
    std::deque<QString> pending{ident};
    while (!pending.empty()) {
        const QString from = pending.front();
        pending.pop_front();
        const IdentSet below = definitionsListing(from, flown, invertSpeakers);
        // Both lookups are the same when the two flags agree, so the full scan is done just once.
        const IdentSet carriers =
            invertFlybar == invertSpeakers ? below : definitionsListing(from, flown, invertFlybar);
        for (const QString& other : below) {
            const ZokDefinitionFile* definition = findByIdent(other);
            if (definition && !definition->hasHangModes(flown) && !isAcoustic(*definition)
                && walked.insert(other).second)
                pending.push_back(other);
        }
        for (const QString& other : carriers) {
            const ZokDefinitionFile* definition = findByIdent(other);
            if (!definition || !definition->hasHangModes(flown) || (isAcoustic(*definition) && !includeAcoustic))
                continue;
            for (const HangMode& mode : definition->hangModes) {
                // A mode's buildup must be the opposite of flown: a flown array needs one with
                // buildup false. One mode matching all three conditions is enough.
                if (mode.buildup != flown && mode.invert_flybar == invertFlybar
                    && mode.invert_speakers == invertSpeakers) {
                    out.insert(other);
                    break;
                }
            }
        }
    }
    return !out.empty();
}

// The return values of the four calls can be ignored because the hits accumulate in out. Each call
// needs its own walk, since the flags decide which definitions list a product.
bool DefinitionLibrary::anyFramesFor(const QString& ident, IdentSet& out, bool flown, bool includeAcoustic) const
{
    framesFor(ident, out, flown, false, false, includeAcoustic);
    framesFor(ident, out, flown, false, true, includeAcoustic);
    framesFor(ident, out, flown, true, false, includeAcoustic);
    framesFor(ident, out, flown, true, true, includeAcoustic);
    return !out.empty();
}

bool DefinitionLibrary::findConnectionPath(const QString& from, const QString& target, QStringList& path,
                                           bool flown, bool inverted, bool invertedBeyond) const
{
    // Starting with from in the set keeps a path from passing through its own start.
    IdentSet searched{from};
    return searchPath(*this, from, target, path, flown, inverted, invertedBeyond, searched, 0);
}

bool DefinitionLibrary::findConnectionPath(const QString& from, const QString& target, QStringList& path,
                                           bool flown, bool inverted) const
{
    return findConnectionPath(from, target, path, flown, inverted, inverted);
}

// Tries the four flag pairs in turn and appends one path for each that succeeds, so the same path
// can appear more than once. An empty path stands for a direct connection.
bool DefinitionLibrary::connectionPaths(const QString& from, const QString& target, std::vector<QStringList>& out,
                                        bool flown) const
{
    for (const bool inverted : {false, true}) {
        for (const bool invertedBeyond : {false, true}) {
            QStringList path;
            if (findConnectionPath(from, target, path, flown, inverted, invertedBeyond))
                out.push_back(path);
        }
    }
    return !out.empty();
}

bool DefinitionLibrary::passiveConnectionPaths(const QString& from, const QString& target,
                                               std::vector<QStringList>& out, bool flown, bool inverted,
                                               bool invertedBeyond) const
{
    std::vector<QStringList> kept;
    for (const QString& other : connectionIdents(from, flown, inverted)) {
        const ZokDefinitionFile* definition = findByIdent(other);
        if (!definition || isAcoustic(*definition))
            continue;
        QStringList path{other};
        // The step from the start to other has already used inverted, so the rest of the way takes
        // invertedBeyond for both flags. The path begins with other because the search keeps what
        // it is given.
        if (findConnectionPath(other, target, path, flown, invertedBeyond, invertedBeyond))
            kept.push_back(path);
    }
    // Replaces the caller's vector, even with an empty one, where connectionPaths appends.
    out = std::move(kept);
    return !out.empty();
}

} // namespace zok
