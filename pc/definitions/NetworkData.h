#pragma once

#include "definitions/LoudspeakerParameterFile.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <QDomElement>
#include <QString>

#include <memory>

namespace zok {

class HaverstrandParameterDefinitionFile;
class HaverstrandPresetLibrary;
class QuembraParameterDefinitionFile;
class QuembraSpeakerPresets;

enum class NetworkDeviceType : qint32 { Loudspeaker = 0, Tarix = 1, Quembra = 2, Haverstrand = 3 };

// Which device family the product's network device belongs to and which package
// entries hold its parameter definitions, presets and offsets, with the parsed
// definitions once the library has loaded them. Copies share the parsed Quembra and
// Haverstrand objects; they are read-only after loading.
class NetworkData
{
public:
    NetworkData() = default;
    NetworkData(const NetworkData& other) = default;
    NetworkData& operator=(const NetworkData& other) = default;
    virtual ~NetworkData();

    bool read(const QDomElement& element);
    // The DMV line's subwoofer crossover default, applied to the loudspeaker parameters.
    void applyDmvSubwooferXover();

    NetworkDeviceType deviceType() const { return type; }
    void setDeviceType(NetworkDeviceType deviceType);

    QString param_file;
    QString presets_file;
    LoudspeakerParameterFile loudspeakerParameters;
    TovraParameterXML tarixParameters;
    std::shared_ptr<const QuembraParameterDefinitionFile> quembraParameters;
    std::shared_ptr<const HaverstrandParameterDefinitionFile> haverstrandParameters;
    std::shared_ptr<const QuembraSpeakerPresets> quembraPresets;
    std::shared_ptr<const HaverstrandPresetLibrary> haverstrandPresets;
    QString offset_file;

private:
    // Two fields kept equal: the device layers read either.
    NetworkDeviceType type = NetworkDeviceType::Loudspeaker;
    NetworkDeviceType familyType = NetworkDeviceType::Loudspeaker;
};

} // namespace zok
