#pragma once

#include "definitions/LoudspeakerParameterFile.h"

#include <QMap>
#include <QString>

namespace zok {

class EQData;
class ZokDefinitionFile;

// The crossover band a product sets for a crossover choice.
struct XoverFilterSetting
{
    // The filter kind of the band's key: 2 low-pass, 3 high-pass.
    int kind = 3;
    bool enable = false;
    float frequency = 0.0f;
    // A crossover type number.
    qint32 shape = 0;
};

// The filter of the definition for the crossover choice 0 "bypass", 1 "variable" or
// 2 "dmv". Without a matching filter the setting is the product's default (low-pass
// for subwoofers, else high-pass, 50 Hz, 24 dB Butterworth, enabled only for
// "variable") and the answer false; a matching filter of another type than "HPF" or
// "LPF" answers false and leaves the setting.
bool xoverFilterFor(const ZokDefinitionFile* definition, int xoverIndex, XoverFilterSetting& setting);

// Sets the first filter band of the setting's kind: enable, frequency and subtype,
// with their ranges widened to what a crossover may use. False only without data.
bool applyXoverFilterSetting(const XoverFilterSetting& setting, EQData* data);

// The "slope" and "response" enumeration values of a crossover type number in the
// device's parameter file; type 0 is off (indices 0).
bool xoverTypeIndices(const LoudspeakerParameterFile& parameters, int typeNumber, bool& enabled, int& slopeIndex,
                      int& responseIndex);

// The enum type of that name, added empty when the enums hold none.
LoudspeakerParameterFile::EnumType& findEnumType(QMap<QString, LoudspeakerParameterFile::EnumType>& enums,
                                                 const QString& enumName);
// The number of a value name, matched exactly.
bool enumTypeValueOf(const LoudspeakerParameterFile::EnumType& type, const QString& valueName, int& number);
// The first value name, in name order, whose number is the one asked.
bool enumValueName(const LoudspeakerParameterFile& parameters, const QString& enumName, int number,
                   QString& valueName);

} // namespace zok
