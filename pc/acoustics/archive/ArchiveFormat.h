#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace zok::node {
class BaseNode;
}

namespace zok::archive {

// The entries of an acoustic-model archive (".zokcab").
extern const char* const archiveSuffix;
extern const char* const manifestEntry;
extern const char* const documentEntry;
extern const char* const modelDataEntry;
extern const char* const pointCacheEntry;
extern const char* const engineModelEntry;
extern const char* const optionsEntry;
extern const char* const dataSuffix;

// Kind words of the entries of design-view items.
extern const char* const surfaceKind;
extern const char* const splMapKind;
extern const char* const spotMeasureKind;
extern const char* const viewKind;
// The item table's name of the SPL cross-section marker.
extern const char* const splPositionName;

// The manifest's type text of an acoustic-model archive.
extern const char* const acousticModelType;

// Kinds of the array records of "model.data", and its section tags.
enum ModelDataKind : std::int32_t {
    modelDataVersion = 2,
    arraysTag = 1,
    groupKind = 2,
    lineArrayKind = 3,
    moduleKind = 4,
    healthTag = 128,
    systemHealthTag = 129,
    arrayHealthTag = 130,
    columnHealthTag = 131,
    moduleHealthTag = 132,
    cellHealthTag = 133,
};

// Section tags of dv.data and record tags of "su.data".
enum SectionTag : std::int32_t {
    viewStateSection = 1,
    microphoneSection = 2,
    interpolationOption = 1,
    splPositionOption = 2,
    airAbsorptionOption = 3,
    splModeOption = 4,
    endOfOptions = 255,
};

// The most an entry other than the point cache may inflate to, far above what any
// real archive holds, so that a hostile file cannot make the reader allocate or
// write without end: 1 MiB for the manifest, 1 GiB for the engine model (it goes
// to a file, not to memory), 256 MiB for the document and every other entry.
std::uint64_t entryLimit(const std::string& name);
// The most a point cache stating that many points may inflate to: each point's
// response is taken to hold at most 65536 values, far more than the finest
// calculation sweep.
std::uint64_t pointCacheLimit(std::uint64_t pointCount);

// How the archive names a node: the id its project document gives it, 0 for none.
std::int64_t nodeReference(const node::BaseNode* node);

// kind.id.data, the id in signed decimal.
std::string entryName(const std::string& kind, std::int64_t id);
// kind.data
std::string singleEntryName(const std::string& kind);
// The archive path, ".", a steady-clock reading in nanoseconds, "." and the suffix.
std::string temporaryFileName(const std::string& archivePath, const std::string& suffix);
// Creates the file for this process alone (readable and writable by its owner
// only) and writes the bytes through the descriptor it was created with; false
// when anything stands at the path already or the bytes were not written whole.
bool createTemporaryFile(const std::string& path, const std::string& bytes = std::string());
// The same with the bytes of a stream, up to its end; false, and no file, also
// when the stream fails.
bool createTemporaryFile(const std::string& path, std::istream& bytes);
// Removes a temporary file; a failure is written to the debug output after the
// text given.
void removeTemporaryFile(const std::string& path, const char* failureText);

bool hasKindPrefix(const std::string& name, const std::string& kind);
bool hasDataSuffix(const std::string& name, const std::string& suffix);
bool isSurfaceEntry(const std::string& name);

std::string writeManifest();
// True when "manifest" holds, directly, a "type" whose trimmed text is the
// acoustic-model type.
bool readManifest(const std::string& text);

} // namespace zok::archive
