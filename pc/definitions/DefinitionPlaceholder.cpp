#include "definitions/ZokDefinitionFile.h"

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/GeometricData.h"
#include "definitions/MeshData.h"
#include "definitions/NetworkData.h"
#include "definitions/SafetyData.h"

#include <QFileInfo>

#include <cmath>

namespace zok {

namespace {

// Half the edge of the placeholder's box: a cube of 14.5 inches.
constexpr float halfEdge = 184.15f;
// In radians, these are 40 and 3 degrees; used with both signs, they span 80 by 6 degrees.
constexpr double horizontalCoverage = 0.698131700798;
constexpr double verticalCoverage = 0.0523598775598;

} // namespace

void ZokDefinitionFile::makePlaceholder()
{
    // The ident is the full file name, suffix included.
    ident = QFileInfo(package).fileName();
    display_name = ident;
    description = ident;
    status.clear();
    brand.clear();
    url.clear();
    file_version.clear();
    dxf_file.clear();
    file_format_version = 0;
    images.clear();
    releaseNotes.clear();
    safetyData.reset();
    pullbackData.reset();
    networkData.reset();
    meshData.reset();

    auto acoustic = std::make_unique<AcousticData>();
    acoustic->positive_horizontal = horizontalCoverage;
    acoustic->positive_vertical = verticalCoverage;
    acoustic->negative_horizontal = -horizontalCoverage;
    acoustic->negative_vertical = -verticalCoverage;
    OperatingMode mode;
    mode.makeDummy();
    acoustic->operatingModes.append(mode);
    acousticData = std::move(acoustic);

    auto geometry = std::make_unique<GeometricData>();
    geometry->weight = 1.0;
    // Bit 0 of the index flips z, bit 1 flips x, and the upper half flips y. Index 5 gives
    // (184.15, -184.15, -184.15).
    for (int i = 0; i < 8; ++i) {
        geometry->corners.append(Point3D((i & 2) ? -halfEdge : halfEdge, i < 4 ? halfEdge : -halfEdge,
                                         (i & 1) ? -halfEdge : halfEdge));
    }
    // Sorted only once all eight corners are in the list.
    geometry->sortCorners();
    geometricData = std::move(geometry);

    auto connections = std::make_unique<ConnectionData>();
    ConnectionItem self;
    self.item = ident;
    self.phi = -M_PI / 2.0;
    self.front_text = QStringLiteral("F");
    self.rear_text = QStringLiteral("R");
    self.connects_below = false;
    // Listed under its own ident, so the model can be splayed with itself.
    connections->splays[ident].push_back(self);
    connectionData = std::move(connections);

    HangMode dummy;
    dummy.name = QStringLiteral("Dummy");
    dummy.num_holes_used = 1;
    HangMode::Hole hole;
    hole.name = QStringLiteral("A");
    dummy.holes.append(hole);
    // Assigning replaces the whole list, unlike the appending done when XML is read.
    hangModes = {dummy};
}

} // namespace zok
