/*
 * Turns the text of "definition.xml" into the fields of a definition. readDefinitionXml parses
 * within the bounds, checks status and format version on the root, then lets readItem fill the
 * fields from the first item element. Checks that need the whole item, such as ident and geometry,
 * follow afterwards. Failures travel through the error text, which readItem sets and its caller
 * tests.
 */
#include "definitions/ZokDefinitionFile.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionElements.h"
#include "definitions/DefinitionXml.h"
#include "definitions/GeometricData.h"
#include "definitions/MeshData.h"
#include "definitions/NetworkData.h"
#include "definitions/SafetyData.h"

namespace zok {

using namespace definition_elements;

// Fields are not reset first, and images, release notes and hang modes are appended, so read each
// package into a fresh object.
bool ZokDefinitionFile::readDefinitionXml(const QString& text)
{
    error.clear();
    QDomDocument document;
    DefinitionXmlError xmlError;
    if (!parseDefinitionXml(text, document, xmlError))
        return refuse(QStringLiteral("\"definition.xml\" does not read (%1 at line %2, column %3)")
                          .arg(xmlError.message)
                          .arg(xmlError.line)
                          .arg(xmlError.column));
    const QDomElement root = document.documentElement();

    status = attribute(root, "status");
    // The comparison is exact: "Release" or an absent status is refused outside internal mode.
    if (!isInternalMode() && status != QLatin1String("release"))
        return refuse(QStringLiteral("the status \"%1\" is not a release").arg(status));
    file_version = attribute(root, "file_version");
    file_format_version = integerAttribute(root, "file_format_version", 0);
    // Tested before any item is read. Version 2 passes, 3 is refused, and an absent version counts
    // as 0 and passes.
    if (file_format_version >= 3)
        return refuse(QStringLiteral("the file format version %1 is newer than this program reads")
                          .arg(file_format_version));

    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (hasTag(child, "item")) {
            readItem(child);
            // Further item elements are ignored.
            break;
        }
    }
    // readItem returns nothing, so this is how its refusal is noticed; it relies on the error
    // having been cleared at the start.
    if (!error.isEmpty())
        return false;

    // Has to wait until the item is read, because its elements may come in any order.
    if (display_name.isEmpty())
        display_name = ident;
    if (ident.isEmpty())
        return refuse(QStringLiteral("the definition has no ident"));
    // Without acoustic data the definition is not a device and so needs geometry.
    const bool device = acousticData
                        && (acousticData->type == AcousticType::Processor
                            || acousticData->type == AcousticType::Amplifier);
    if (!geometricData && !device)
        return refuse(QStringLiteral("the definition of %1 has no geometric data").arg(ident));
    return true;
}

void ZokDefinitionFile::readItem(const QDomElement& item)
{
    for (QDomElement child = item.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Both tags set the same field, so the later one in the document wins.
        if (hasTag(child, "name") || hasTag(child, "ident")) {
            ident = text(child);
        } else if (hasTag(child, "display_name")) {
            display_name = text(child);
        } else if (hasTag(child, "description")) {
            description = text(child);
        } else if (hasTag(child, "brand")) {
            brand = text(child);
        } else if (hasTag(child, "url")) {
            url = text(child);
        } else if (hasTag(child, "dxf_file")) {
            dxf_file = text(child);
        } else if (hasTag(child, "images")) {
            // Lists grow across repeated sections, whereas a repeated single section such as
            // "geometric_data" replaces the earlier one.
            appendEachChild(child, "image", images);
        } else if (hasTag(child, "release_notes")) {
            forEachChild(child, [this](const QDomElement& note) {
                if (hasTag(note, "release_note"))
                    releaseNotes.append({text(note), attribute(note, "version"), attribute(note, "date")});
            });
        } else if (hasTag(child, "acoustic_data")) {
            // A section that fails to read is dropped; an earlier one stays.
            auto acoustic = std::make_unique<AcousticData>();
            if (acoustic->read(child))
                acousticData = std::move(acoustic);
        } else if (hasTag(child, "geometric_data")) {
            auto geometry = std::make_unique<GeometricData>();
            geometry->read(child);
            // Even an empty element creates the section, and its presence alone meets the geometry
            // requirement.
            geometricData = std::move(geometry);
        } else if (hasTag(child, "pullback_data")) {
            auto pullback = std::make_unique<PullbackData>();
            pullback->read(child);
            pullbackData = std::move(pullback);
        } else if (hasTag(child, "safety_data")) {
            auto safety = std::make_unique<SafetyData>();
            safety->read(child);
            safetyData = std::move(safety);
        } else if (hasTag(child, "connection_data")) {
            auto connections = std::make_unique<ConnectionData>();
            QString message;
            // Filled in a local object first, so a refused section never reaches the definition.
            // The refusal ends the item: elements after it are not read.
            if (!readConnectionData(child, *connections, message)) {
                refuse(message);
                return;
            }
            connectionData = std::move(connections);
        } else if (hasTag(child, "hang_modes")) {
            appendEachChild(child, "hang_mode", hangModes);
        } else if (hasTag(child, "network_data")) {
            auto network = std::make_unique<NetworkData>();
            // Covers the section itself; the files it names are read later by loadParameterFiles.
            network->read(child);
            networkData = std::move(network);
        } else if (hasTag(child, "mesh_data")) {
            auto mesh = std::make_unique<MeshData>();
            mesh->read(child);
            meshData = std::move(mesh);
        }
    }
}

} // namespace zok
