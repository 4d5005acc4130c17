#pragma once

#include "assistant/services/Param.h"
#include "definitions/LoudspeakerParameterFile.h"

#include <QString>

namespace zok {

class ZokDefinitionFile;

// A boolean, float or integer Param by the record's type text ("bool",
// "float", anything else integer), its value and default from the default
// text and its limits from the minimum and maximum texts.
Param parameterRange(const LoudspeakerParameterFile::Parameter& record);

// The wire group, the id and a Param with the type, default and limits of an
// "ePID_" name, from the first segment (in file order) that lists it. False,
// with the outputs untouched, when no segment does.
bool parseParameterName(const LoudspeakerParameterFile& parameters, const QString& name, int& group, int& id,
                        Param& param);

// The loudspeaker parameter definitions a product carries; null without
// network data.
const LoudspeakerParameterFile* loudspeakerParameters(const ZokDefinitionFile* definition);

// The group and id of a Kestor-line speaker parameter kind (0 profile, 1 throw,
// 2 voicing, 3 crossover, 4 logo mode, 5 cardioid index) in the product's
// "device" segment; false for another kind, a product without network data or
// a name that segment lacks.
bool speakerParameterId(const ZokDefinitionFile* definition, int kind, int& group, int& id);

} // namespace zok
