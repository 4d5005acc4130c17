/*
 * Implements copying of a product definition, its error text and the queries on its connections
 * and hang modes. The optional sections are held by unique_ptr, so a null pointer means the
 * section is absent, and queries test for that before using one. Copy construction clones the
 * sections, and assignment builds on it by swapping with a temporary copy. addTurnedHangModes
 * extends the same hangModes list that the hasHangModes queries read.
 */
#include "definitions/ZokDefinitionFile.h"

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/GeometricData.h"
#include "definitions/MeshData.h"
#include "definitions/NetworkData.h"
#include "definitions/SafetyData.h"

#include <QDir>

#include <cmath>

namespace zok {

namespace {

// Clones the section through its copy constructor and keeps an absent one null.
template <typename T>
std::unique_ptr<T> copySection(const std::unique_ptr<T>& section)
{
    return section ? std::make_unique<T>(*section) : nullptr;
}

} // namespace

ZokDefinitionFile::ZokDefinitionFile() = default;

ZokDefinitionFile::ZokDefinitionFile(const QString& path) : package(path) {}

// A new member has to be added to this list and to the assignment below; left out here, it would
// silently get its default in each copy.
ZokDefinitionFile::ZokDefinitionFile(const ZokDefinitionFile& other)
    : package(other.package), flag(other.flag), ident(other.ident), display_name(other.display_name),
      description(other.description), status(other.status), brand(other.brand), url(other.url),
      file_format_version(other.file_format_version), file_version(other.file_version), dxf_file(other.dxf_file),
      images(other.images), acousticData(copySection(other.acousticData)),
      geometricData(copySection(other.geometricData)), safetyData(copySection(other.safetyData)),
      connectionData(copySection(other.connectionData)), pullbackData(copySection(other.pullbackData)),
      networkData(copySection(other.networkData)), meshData(copySection(other.meshData)),
      hangModes(other.hangModes), releaseNotes(other.releaseNotes), error(other.error)
{
}

ZokDefinitionFile& ZokDefinitionFile::operator=(const ZokDefinitionFile& other)
{
    if (this == &other)
        return *this;
    // Copy first, so that a failing allocation leaves this definition as it was.
    ZokDefinitionFile copy(other);
    package.swap(copy.package);
    // Plain numbers and flags are assigned, the rest is swapped. The former contents end up in the
    // temporary and are freed with it on return.
    flag = copy.flag;
    ident.swap(copy.ident);
    display_name.swap(copy.display_name);
    description.swap(copy.description);
    status.swap(copy.status);
    brand.swap(copy.brand);
    url.swap(copy.url);
    file_format_version = copy.file_format_version;
    file_version.swap(copy.file_version);
    dxf_file.swap(copy.dxf_file);
    images.swap(copy.images);
    acousticData.swap(copy.acousticData);
    geometricData.swap(copy.geometricData);
    safetyData.swap(copy.safetyData);
    connectionData.swap(copy.connectionData);
    pullbackData.swap(copy.pullbackData);
    networkData.swap(copy.networkData);
    meshData.swap(copy.meshData);
    hangModes.swap(copy.hangModes);
    releaseNotes.swap(copy.releaseNotes);
    error.swap(copy.error);
    return *this;
}

// Defined here because unique_ptr needs the complete section types to delete them, and the header
// only declares them.
ZokDefinitionFile::~ZokDefinitionFile() = default;

bool ZokDefinitionFile::isBareEngineModel() const
{
    return package.endsWith(QLatin1String(".glo"), Qt::CaseInsensitive)
           || package.endsWith(QLatin1String(".pglo"), Qt::CaseInsensitive);
}

int ZokDefinitionFile::meterInterval(const QString& softwareVersion) const
{
    return acousticData ? acousticData->meterRefreshRate(softwareVersion) : 500;
}

// The result is false in every case, so a failing step can return it directly. Both texts are
// filled in by one arg call, which leaves a "%2" inside the path alone.
bool ZokDefinitionFile::refuse(const QString& reason)
{
    error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(package), reason);
    return false;
}

bool ZokDefinitionFile::hasConnection(const QString& otherIdent, bool flown, bool inverted) const
{
    return connectionData && connectionData->splayList(flown, inverted).count(otherIdent) != 0;
}

bool ZokDefinitionFile::hasHangModes() const
{
    return !hangModes.isEmpty();
}

bool ZokDefinitionFile::hasHangModes(bool flown) const
{
    for (const HangMode& mode : hangModes) {
        // buildup marks stacking, the opposite of flown: asking for flown looks for a mode with
        // buildup false.
        if (mode.buildup != flown)
            return true;
    }
    return false;
}

// Both ground lists are consulted, and one entry of the product under its own ident at a half turn
// is enough.
void ZokDefinitionFile::addTurnedHangModes()
{
    if (!acousticData || acousticData->steerable || acousticData->type != AcousticType::Subwoofer
        || !connectionData)
        return;

    const auto turnedOnItself = [this](const ConnectionItemMap& list) {
        const auto found = list.find(ident);
        if (found == list.end())
            return false;
        for (const ConnectionItem& entry : found->second) {
            const float rotation = float(entry.rotation);
            // Compares in radians with a relative tolerance of 0.001. A rotation of 3.14 is off by
            // about 0.0016, within the 0.00314 allowed, and matches; 0 and minus pi do not.
            if (std::fabs(float(M_PI) - rotation) <= 0.001f * std::min(std::fabs(rotation), float(M_PI)))
                return true;
        }
        return false;
    };
    if (!turnedOnItself(connectionData->groundUp) && !turnedOnItself(connectionData->groundUpInverted))
        return;

    // Collected apart, because appending to hangModes inside the loop would invalidate its
    // iterators. With one flown and one stacking mode the list grows from 2 to 3.
    QVector<HangMode> turned;
    for (const HangMode& mode : hangModes) {
        if (!mode.buildup)
            continue;
        // Turned copies were added before.
        if (mode.turnAngle != 0.0)
            return;
        HangMode copy = mode;
        copy.name += QStringLiteral(" (180)");
        copy.turnAngle = M_PI;
        turned.append(copy);
    }
    hangModes += turned;
}

} // namespace zok
