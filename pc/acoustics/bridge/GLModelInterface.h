#pragma once

#include "acoustics/bridge/SweepSettings.h"
#include "engine/ArraySpec.h"
#include "engine/Complex.h"
#include "model/CellInfo.h"

#include <QMetaType>

#include <map>
#include <string>
#include <utility>
#include <vector>

class CGLObject;
class EASEExportListener;
class ProgressTracker;
class XferFxn;

namespace zok {
struct ArrayPreparation;
}

// The one door from the acoustic prediction to the transfer-function engine. Each
// SPL calculation thread owns one: it hands the engine its sweep settings, asks
// for the response of all sources at receiver points (from parallel loops),
// saves the engine model and the responses already computed, and reads back what
// the engine computed for Velmaric arrays. Lengths are metres, frequencies hertz.
// Construct and destroy it on the GUI thread: it listens to the settings there.
class GLModelInterface
{
public:
    // What calcTransferFunctionAt makes of the engine's response (the SPL
    // display's band type).
    enum BandType {
        bandThirdOctave = 0,
        bandOctave = 1,
        bandThreeOctaves = 2,
        bandBroadband = 3,
        bandBroadbandA = 4,
        bandBroadbandC = 5,
        bandRaw = 6,
        band24PerOctave = 7,
        band12PerOctave = 8,
        band6PerOctave = 9,
    };
    // The frequency at which calcValueAt reads the broadband types.
    static constexpr double BroadbandFrequency = 1000.0;

    // Array index -> speaker index -> parameter name -> the value read as an
    // unsigned integer and as a float.
    using MapArrayToSpeakerParams = std::map<int, std::map<int, std::map<std::string, std::pair<unsigned int, float>>>>;
    // By the description of the engine group of each Velmaric array.
    using MapGroupToText = std::map<std::string, std::string>;
    using MapGroupToDoubles = std::map<std::string, std::vector<double>>;
    using MapGroupToCellInfo = std::map<std::string, std::vector<CellInfo>>;

    class PrivateImpl;

    GLModelInterface();
    virtual ~GLModelInterface();

    GLModelInterface(const GLModelInterface&) = delete;
    GLModelInterface& operator=(const GLModelInterface&) = delete;

    // Before each build, on the calculation worker: puts the SPL model's sweep
    // into the engine model, and into the process-wide default sweep when it is
    // applied before the calculation; switching it off restores the default that
    // was in force before.
    void setSweepSettings(const SweepSettings& settings);

    // The response of all sources at (x, y, z) converted for the band type,
    // smoothed when asked and, with the setting "modeWithoutAirAbsorption", with
    // the air absorption from the reference position divided out. The raw engine
    // response of each point is computed once and cached. Any thread.
    void calcTransferFunctionAt(
        XferFxn& out, int bandType, bool smooth, double x, double y, double z, double smoothingOctaves);
    // One value of that curve: at 1000 Hz for the broadband types, 0 for band
    // types above 9.
    ecomplex calcValueAt(
        int bandType, bool smooth, double x, double y, double z, double frequency, double smoothingOctaves);

    // The engine's array parameters of the preparations, in their order: positions
    // in metres quantised to thousandths (a coordinate that is no number becomes 0),
    // directions as unit vectors, coverage distances left in millimetres.
    static std::vector<ArraySpec> makeArrayParameters(const std::vector<zok::ArrayPreparation>& preparations);

    // Builds the engine model of the prepared arrays, reporting to the tracker and
    // giving up when it says so; the point cache is emptied whatever the result.
    // True when the engine reported a finished build (worker thread).
    bool buildModel(const std::vector<zok::ArrayPreparation>& preparations, double smoothingOctaves,
        ProgressTracker* tracker);

    // Writes an EASE loudspeaker file (version 3.0) of the built engine model, aimed
    // as one system, under the name unless the path names it. True only when the
    // file was written; false when stopped, without a path or a built model, or
    // when the writer refused or could not write (export thread).
    bool exportEase(std::string name, std::string path, EASEExportListener* listener);
    // Asks a running export to stop; any thread.
    void stopEaseExport();

    void clearPointCache();
    // Writes the cached responses as the compact binary record; false, and no
    // file, when the path cannot be opened for writing; false also when a write
    // fails (a full disk), the bytes written so far left for the caller to remove.
    bool savePointCache(const std::string& path);
    // Writes the engine model as a model file, its form chosen by the suffix;
    // false when nothing was written (no model, or a path that cannot be written).
    bool saveModel(const std::string& path);
    // Whether the engine holds the product's model under exactly that name.
    bool hasProductModel(const std::string& name) const;
    // Whether that product model holds what a steered array of it is built from
    // (a single-unit array's when asked); false when the engine holds no such model.
    bool hasSteeringData(const std::string& name, bool singleUnit) const;

    // What the engine computed for its Velmaric arrays; empty maps before the
    // first build. The engine model is not changed.
    MapGroupToText velmaricTexts() const;
    MapArrayToSpeakerParams velmaricSpeakerParams() const;
    MapGroupToDoubles velmaricModuleAims() const;
    MapGroupToDoubles velmaricModuleSeams() const;
    MapGroupToCellInfo velmaricCellInfo() const;

    CGLObject& acousticModel();
    // The bridge's state, for its build, archive and test code.
    PrivateImpl& privateImpl() { return *impl; }

private:
    PrivateImpl* const impl;
};

// What a build computed for the Velmaric arrays, by array number: one value per
// module (aims or seams), and the records of the modules' cells.
using MapArrayToDoubles = std::map<int, std::vector<double>>;
using MapArrayToCellInfo = std::map<int, std::vector<CellInfo>>;

Q_DECLARE_METATYPE(GLModelInterface::MapArrayToSpeakerParams)
Q_DECLARE_METATYPE(MapArrayToDoubles)
Q_DECLARE_METATYPE(MapArrayToCellInfo)
