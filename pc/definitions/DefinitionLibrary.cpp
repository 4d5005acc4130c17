/*
 * Loads every definition package of the user's data folder into one map by ident and hands out
 * definitions from it. The first call of instance builds the library and runs loadAll under a
 * lock; later calls take the stored pointer without locking. A load fills a private map, indexes
 * its connections, reads the parameter files and only then swaps the map in through publish.
 * Lookups work on a snapshot of that map, so a swap during a lookup does not pull the map away. To
 * reload, call unload first, because both load methods return at once while the loaded flag is
 * set.
 */
#include "definitions/DefinitionLibrary.h"

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DuplicateDefinitionChoice.h"
#include "definitions/ProductCodes.h"

#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace zok {

namespace {

std::mutex instanceMutex;
// Read without the mutex, so it must only ever point to a library whose load is complete.
std::atomic<DefinitionLibrary*> theInstance{nullptr};
// The library whose first load runs on this thread: code that the load reaches (a
// duplicate question serves the event loop) gets it instead of waiting for itself.
thread_local DefinitionLibrary* loadingInstance = nullptr;

// The packages of the per-user data folder, in the order the listing gives them.
QStringList packagePaths()
{
    const QDir folder(QString::fromStdString(settingsDirectory().getFullPathName().toStdString()));
    QStringList paths;
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.zokdf")}, QDir::Files, QDir::NoSort))
        paths.append(file.absoluteFilePath());
    return paths;
}

// Processors and amplifiers are only usable with a device behind them.
bool lacksProductCode(const ZokDefinitionFile& definition)
{
    // A definition without acoustic data counts as usable here, since only the two device types
    // need a code.
    const AcousticData* acoustic = definition.acousticData.get();
    return acoustic && (acoustic->type == AcousticType::Processor || acoustic->type == AcousticType::Amplifier)
        && productCodeFromName(definition.ident) == 0;
}

// Opens the package; a refusal is logged with the file it names and is otherwise silent.
bool openPackage(ZokDefinitionFile& definition)
{
    if (definition.open())
        return true;
    qDebug().noquote() << definition.errorMessage();
    return false;
}

void loadParameterFilesOf(DefinitionLibrary::DefinitionMap& definitions)
{
    for (auto& entry : definitions)
        entry.second->loadParameterFiles();
}

// The exact ident wins; the fallback strips one suffix once. "AB12-WP" is looked up as is, then as
// "AB12", while "AB12-WP-WP" falls back to "AB12-WP" and no further.
std::shared_ptr<ZokDefinitionFile> sharedDefinitionIn(const DefinitionLibrary::DefinitionMap& definitions,
                                                      const QString& ident)
{
    auto found = definitions.find(ident);
    if (found == definitions.end() && ident.endsWith(QLatin1String("-WP")))
        found = definitions.find(ident.chopped(3));
    return found == definitions.end() ? nullptr : found->second;
}

} // namespace

// The pointer does not own the definition and lasts only as long as the map or another holder
// keeps it.
ZokDefinitionFile* findDefinitionIn(const DefinitionLibrary::DefinitionMap& definitions, const QString& ident)
{
    return sharedDefinitionIn(definitions, ident).get();
}

DefinitionLibrary* DefinitionLibrary::instance()
{
    if (DefinitionLibrary* library = theInstance.load(std::memory_order_acquire))
        return library;
    // Must come before the lock: this thread already holds the mutex during its own load, and
    // std::mutex cannot be locked twice by one thread.
    if (loadingInstance)
        return loadingInstance;
    std::lock_guard<std::mutex> lock(instanceMutex);
    // Another thread may have finished the load while this one waited for the lock.
    if (DefinitionLibrary* library = theInstance.load(std::memory_order_acquire))
        return library;
    if (shellShuttingDown)
        return nullptr;
    auto* library = new DefinitionLibrary();
    loadingInstance = library;
    library->loadAll();
    loadingInstance = nullptr;
    // Stored after the load, and with release order to pair with the acquire reads, so other
    // threads see the filled library.
    theInstance.store(library, std::memory_order_release);
    return library;
}

DefinitionLibrary* DefinitionLibrary::existingInstance()
{
    return theInstance.load(std::memory_order_acquire);
}

void DefinitionLibrary::deleteInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    // The exchange comes before the deletion, so existingInstance already gives null while the
    // destructor runs.
    delete theInstance.exchange(nullptr);
}

// Starting with an empty map means lookups before the first load can dereference it.
DefinitionLibrary::DefinitionLibrary() : current(std::make_shared<DefinitionMap>()) {}

DefinitionLibrary::~DefinitionLibrary() = default;

void DefinitionLibrary::loadAll()
{
    if (loaded)
        return;
    auto loading = std::make_shared<DefinitionMap>();
    std::map<QString, QString> sourcePaths;
    for (const QString& path : packagePaths()) {
        ZokDefinitionFile definition(path);
        if (!openPackage(definition) || lacksProductCode(definition))
            continue;
        auto held = loading->find(definition.ident);
        if (held == loading->end()) {
            // Kept in step with the held definition, so that a later duplicate question can name
            // the file it came from.
            sourcePaths[definition.ident] = path;
            loading->emplace(definition.ident, std::make_shared<ZokDefinitionFile>(definition));
            continue;
        }
        // The folder listing is unsorted, so which of two packages is the held one and which the
        // new one depends on the listing order.
        const bool useNew = isInternalMode()
            ? askUseNewDuplicate(*held->second, sourcePaths[definition.ident], definition, path)
            : preferNewDuplicate(*held->second, definition);
        if (useNew) {
            sourcePaths[definition.ident] = path;
            held->second = std::make_shared<ZokDefinitionFile>(definition);
        }
    }
    indexConnections(*loading);
    loadParameterFilesOf(*loading);
    for (auto& entry : *loading)
        entry.second->addTurnedHangModes();
    publish(std::move(loading));
    loaded = true;
}

// Differs from loadAll in that a later package replaces an earlier one of the same ident without a
// choice, devices without a product code stay, and turned hang modes are left to
// finishDefinitions.
void DefinitionLibrary::loadAllWithProgress(DefinitionLoadProgress* progress)
{
    if (loaded)
        return;
    auto loading = std::make_shared<DefinitionMap>();
    const QStringList paths = packagePaths();
    // Four packages give steps of 0.25; the empty case avoids a division by zero.
    const float step = paths.isEmpty() ? 0.0f : 1.0f / static_cast<float>(paths.size());
    float fraction = 0.0f;
    for (const QString& path : paths) {
        ZokDefinitionFile definition(path);
        if (openPackage(definition))
            (*loading)[definition.ident] = std::make_shared<ZokDefinitionFile>(definition);
        fraction += step;
        if (progress)
            progress->setFraction(fraction);
    }
    indexConnections(*loading);
    loadParameterFilesOf(*loading);
    publish(std::move(loading));
    loaded = true;
    // Summed float steps may miss 1 slightly, and without packages the loop reports nothing.
    if (progress)
        progress->setFraction(1.0f);
}

void DefinitionLibrary::unload()
{
    loaded = false;
    publish(std::make_shared<DefinitionMap>());
}

void DefinitionLibrary::addDefinition(const ZokDefinitionFile& definition)
{
    // Readers iterating the published map never see it change shape.
    auto extended = std::make_shared<DefinitionMap>(*current);
    (*extended)[definition.ident] = std::make_shared<ZokDefinitionFile>(definition);
    // The map copy is shallow: the derived lists are rebuilt in definitions that the previously
    // published map shares.
    indexConnections(*extended);
    publish(std::move(extended));
}

void DefinitionLibrary::index()
{
    indexConnections(*current);
}

void DefinitionLibrary::loadParameterFiles()
{
    loadParameterFilesOf(*current);
}

void DefinitionLibrary::finishDefinitions()
{
    for (auto& entry : *current)
        entry.second->addTurnedHangModes();
}

const ZokDefinitionFile* DefinitionLibrary::findByIdent(const QString& ident) const
{
    // The snapshot ends with this statement, but the library's own map still holds the definition
    // until it is replaced or unloaded.
    return findDefinitionIn(*snapshot(), ident);
}

std::shared_ptr<const ZokDefinitionFile> DefinitionLibrary::sharedByIdent(const QString& ident) const
{
    return sharedDefinitionIn(*snapshot(), ident);
}

void DefinitionLibrary::publish(std::shared_ptr<DefinitionMap> definitions)
{
    std::lock_guard<std::mutex> lock(currentMutex);
    // Definitions that only the old map held are destroyed once its last holder lets go.
    current = std::move(definitions);
}

std::shared_ptr<DefinitionLibrary::DefinitionMap> DefinitionLibrary::snapshot() const
{
    std::lock_guard<std::mutex> lock(currentMutex);
    return current;
}

} // namespace zok
