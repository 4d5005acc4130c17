#pragma once

#include "definitions/DefinitionImage.h"
#include "definitions/ZokDefinitionFile.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace zok {

// Receives the progress of a library load as a fraction from 0 to 1.
class DefinitionLoadProgress
{
public:
    virtual ~DefinitionLoadProgress() = default;
    virtual void setFraction(float fraction) = 0;
};

// The process-wide set of product definitions, one per ident, loaded from the
// ".zokdf" packages of the per-user data folder, with the connection index over them.
//
// Definitions are loaded, indexed and replaced on the GUI thread. Each lives in its own
// shared allocation and every load builds a fresh map that is published whole, so a
// thread that holds a definition through sharedByIdent keeps it alive across a reload.
class DefinitionLibrary
{
public:
    using DefinitionMap = std::map<QString, std::shared_ptr<ZokDefinitionFile>>;
    using IdentSet = std::set<QString>;

    // Creates and loads the library on first use; concurrent first callers wait until
    // the load is done. Null once the program's shut-down has begun and the library
    // is gone.
    static DefinitionLibrary* instance();
    // Shut-down: the library with its definitions and cached images.
    static void deleteInstance();
    // The library when one exists and is loaded; never creates it.
    static DefinitionLibrary* existingInstance();

    ~DefinitionLibrary();

    // Load every package; both do nothing while the library is loaded.
    void loadAll();
    void loadAllWithProgress(DefinitionLoadProgress* progress);
    // Before a reload: no definitions and not loaded. Definitions handed out by
    // findByIdent are invalid afterwards; those held through sharedByIdent are not.
    void unload();
    bool isLoaded() const { return loaded; }

    // Stores a definition under its ident (replacing one held there) and re-indexes.
    void addDefinition(const ZokDefinitionFile& definition);

    // Rebuilds the derived connection lists of every definition.
    void index();
    void loadParameterFiles();
    void finishDefinitions();

    // Exact, case-sensitive; an ident ending in "-WP" falls back to the ident without
    // it. Null when neither is held.
    const ZokDefinitionFile* findByIdent(const QString& ident) const;
    std::shared_ptr<const ZokDefinitionFile> sharedByIdent(const QString& ident) const;
    // Visited in ascending ident order. GUI thread.
    const DefinitionMap& definitions() const { return *current; }

    // Connection lookups over the index. Lists are chosen by flown and inverted.
    IdentSet definitionsListing(const QString& ident, bool flown, bool inverted) const;
    IdentSet connectionIdents(const QString& ident, bool flown, bool inverted) const;
    bool acousticListing(const QString& ident, IdentSet& out, bool flown, bool inverted, bool invertedBeyond) const;
    bool acousticConnections(const QString& ident, IdentSet& out, bool flown, bool inverted,
                             bool invertedBeyond) const;
    bool acousticConnections(const QString& ident, IdentSet& out, bool flown, bool inverted) const;
    bool framesFor(const QString& ident, IdentSet& out, bool flown, bool invertFlybar, bool invertSpeakers,
                   bool includeAcoustic) const;
    bool anyFramesFor(const QString& ident, IdentSet& out, bool flown, bool includeAcoustic) const;
    bool findConnectionPath(const QString& from, const QString& target, QStringList& path, bool flown,
                            bool inverted, bool invertedBeyond) const;
    bool findConnectionPath(const QString& from, const QString& target, QStringList& path, bool flown,
                            bool inverted) const;
    bool connectionPaths(const QString& from, const QString& target, std::vector<QStringList>& out,
                         bool flown) const;
    bool passiveConnectionPaths(const QString& from, const QString& target, std::vector<QStringList>& out,
                                bool flown, bool inverted, bool invertedBeyond) const;

    // Package images decoded so far; never emptied, not even by a reload.
    DefinitionImageCache imageCache;

private:
    DefinitionLibrary();

    void publish(std::shared_ptr<DefinitionMap> definitions);
    std::shared_ptr<DefinitionMap> snapshot() const;

    bool loaded = false;
    // Replaced whole under the lock; the GUI thread reads its own pointer without it.
    std::shared_ptr<DefinitionMap> current;
    mutable std::mutex currentMutex;
};

// The -WP fallback of findByIdent over one set of definitions.
ZokDefinitionFile* findDefinitionIn(const DefinitionLibrary::DefinitionMap& definitions, const QString& ident);

// The connection index over one set of definitions: indexing twice equals indexing
// once; lists beyond a bound stop growing.
void indexConnections(DefinitionLibrary::DefinitionMap& definitions);

} // namespace zok
