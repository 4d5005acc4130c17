// Every "hangStyle" element of a file as a project or a preset brings it: read into
// the first item's hang style of a small rigged array (holes, tilt range, pullback,
// ground stack, horizontal mode), the whole placement and the rigging loads
// computed, written out and read back into the next item.

#include "fuzzreplay/FuzzSettings.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/SafetyData.h"
#include "model/DocumentFile.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Holes lie in the plane y = 0 and share one force, so they differ only in name, x and z.
zok::HangMode::Hole hole(const char* name, float x, float z)
{
    zok::HangMode::Hole h;
    h.name = QLatin1String(name);
    h.location = {x, 0.0f, z};
    h.force_magnitude = 500.0;
    return h;
}

// Pullback is the opposite of buildup: of the modes below, "stack" goes without it while "hang"
// and "side" have it. The tilt range is the same for all three.
zok::HangMode mode(const char* name, bool buildup, int holesUsed, int orientation)
{
    zok::HangMode m;
    m.name = QLatin1String(name);
    m.buildup = buildup;
    m.num_holes_used = holesUsed;
    m.orientation = orientation;
    m.tilt_min = -0.3;
    m.tilt_max = 0.3;
    m.pullback = !buildup;
    return m;
}

// Builds a product with the geometry and connections that RIG and PB have in common; the caller
// adds what sets the two apart. The file is returned by value and owns its data through unique
// pointers.
zok::ZokDefinitionFile box(const char* ident, double weight)
{
    zok::ZokDefinitionFile p;
    p.ident = QLatin1String(ident);
    p.display_name = p.ident;
    p.geometricData = std::make_unique<zok::GeometricData>();
    p.geometricData->weight = weight;
    // Two values on each of three axes give the eight corners of a block 800 by 1000 by 600; they
    // are sorted only once all are in.
    for (float x : {-400.0f, 400.0f})
        for (float y : {-500.0f, 500.0f})
            for (float z : {-600.0f, 0.0f})
                p.geometricData->corners.append(zok::Point3D(x, y, z));
    p.geometricData->sortCorners();
    p.connectionData = std::make_unique<zok::ConnectionData>();
    // Both products get a splay to RIG and one to PB, so the connection table has an entry for
    // whichever of the two is the neighbour. The map is keyed by the neighbour's ident.
    for (const char* other : {"RIG", "PB"}) {
        zok::ConnectionItem entry;
        entry.item = QLatin1String(other);
        entry.angle = 0.05;
        entry.phi = -1.5707963;
        entry.ro = 600.0;
        p.connectionData->splays[entry.item].push_back(entry);
    }
    return p;
}

// Installs the two products that readHangStyles adds by name, so it has to run before the first
// element is read.
void addCatalogue()
{
    zok::ZokDefinitionFile rig = box("RIG", 80.0);
    zok::HangMode hang = mode("hang", false, 1, zok::HangMode::NoOrientation);
    // Only this mode lists holes, and it uses one of the three; the other two modes use none.
    // Holes 3 and 4 lie just 5 apart in x and in z.
    hang.holes = {hole("1-2", 100.0f, 50.0f), hole("3", -200.0f, 50.0f), hole("4", -205.0f, 45.0f)};
    rig.hangModes = {hang, mode("stack", true, 0, zok::HangMode::NoOrientation),
                     mode("side", false, 0, zok::HangMode::Clockwise)};
    rig.safetyData = std::make_unique<zok::SafetyData>();
    zok::SafetyStress stress;
    stress.location = {-100.0f, 0.0f, -20.0f};
    stress.force_magnitude = 300.0;
    rig.safetyData->stresses = {stress};
    zok::DefinitionLibrary::instance()->addDefinition(rig);
    zok::ZokDefinitionFile pb = box("PB", 10.0);
    pb.pullbackData = std::make_unique<zok::PullbackData>();
    pb.pullbackData->location = {-300.0f, 0.0f, -100.0f};
    zok::DefinitionLibrary::instance()->addDefinition(pb);
}

// Whatever a file says, the position is one the mode offers.
void requireOfferedPosition(const zok::HangStyle& style)
{
    // With no names on offer the current position has to be empty; otherwise it has to be one of
    // the names.
    const QStringList names = style.positionNames();
    if (names.isEmpty() ? !style.currentPosition().isEmpty() : !names.contains(style.currentPosition()))
        std::abort();
}

// Runs the geometry, tilt, warning, bounds and load calculations on the style just read. Only the
// tilt is checked; the other results are dropped, as the calls are made for the sake of running
// them.
void place(zok::LineArray& array)
{
    array.invalidateGeometry();
    const float tilt = array.tiltAngle();
    const auto limits = array.tiltLimits();
    // The limits count only for a finite tilt in a mode that has a tilt range.
    if (std::isfinite(tilt) && array.hangModeHasTiltRange() && (tilt < limits.first || tilt > limits.second))
        std::abort();
    // Flips the setting the element left, so the rigging checks and loads below run with the
    // opposite one.
    array.setUsePullup(!array.usePullup());
    array.hasRiggingWarning();
    array.exceedsRiggingLimits();
    array.viewBounds(zok::ViewProjection{3, 100.0f, 0.0f, 0.4f}, true);
    for (const zok::LineArrayItem* item : array.items()) {
        std::vector<zok::RiggingLoadPoint> loads;
        array.holeForces(item, loads);
    }
}

// Walks the whole tree depth first, so a hangStyle is found at any depth, even inside another.
// Each gets a fresh array, and nothing set by one element reaches the next.
void readHangStyles(const juce::XmlElement& element)
{
    if (element.hasTagName("hangStyle")) {
        zok::LineArray array;
        for (const char* product : {"RIG", "RIG", "PB"})
            array.addItemForProduct(QLatin1String(product), -1, false, false);
        // The style is read only if all three products went in, since items 0 and 1 are both used
        // below.
        if (array.itemCount() == 3) {
            zok::LoadErrors errors;
            zok::HangStyle* first = array.firstItem()->hangStyle();
            first->fromXml(&element, "3", errors);
            requireOfferedPosition(*first);
            place(array);
            // Written after place(), so the second item reads the style as the placement left it,
            // not as the file gave it.
            const std::unique_ptr<juce::XmlElement> written = first->toXml();
            zok::HangStyle* second = array.itemAt(1)->hangStyle();
            second->fromXml(written.get(), "3", errors);
            requireOfferedPosition(*second);
        }
    }
    for (const auto* child : element.getChildIterator())
        readHangStyles(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A local static is initialised once, on the first input. The comma operator runs the steps
    // left to right, settings before catalogue, and the final true becomes the value.
    static const bool prepared = (fuzzreplay::keepSettingsInScratch(), addCatalogue(), true);
    (void)prepared;
    // The parser takes a file, so the bytes go to disk first; input that yields no document is
    // skipped and still returns 0.
    const juce::File file(fuzzreplay::writeScratchFile("input.zoksonoplexis", data, size));
    if (std::unique_ptr<juce::XmlElement> root = zok::parseDocumentFile(file))
        readHangStyles(*root);
    return 0;
}
