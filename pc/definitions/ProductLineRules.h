#pragma once

#include <QString>
#include <vector>

namespace zok {

class AcousticData;
class LoudspeakerParameterFile;
class OperatingMode;
class ZokDefinitionFile;
struct OptionRange;

// Rules in code for particular product lines; everything else comes from the
// definition files.

// The ident begins with "DMV" or "DMW" in any case, or with "DMQ" exactly.
bool isDmvProductLine(const ZokDefinitionFile& definition);
bool isDmvLModel(const ZokDefinitionFile& definition);
bool isDmvSubwoofer(const ZokDefinitionFile& definition);
bool isQk5Module(const ZokDefinitionFile& definition);
// The library's definition of that ident; false when there is none.
bool isQk5ModuleIdent(const QString& ident);

// Splits a DMV-line operating-mode name such as "DMV340L x 3-8 BLUE" into its colour
// text (rest), colour code and box-count range.
void parseDmvOpModeName(const QString& name, QString& rest, int& colourCode, bool& rangeFound,
                        QString& rangeText, OptionRange& range);

// Turns the mode's name into its "profile" or "throw" option and its cardioid switch
// options into a "cardioid" group.
void deriveDmvOptions(OperatingMode& mode);
// The order of throw ranges: by minimum, then maximum.
bool throwRangeLess(const OptionRange& a, const OptionRange& b);
// ranges: the four distinct throw ranges of all modes, in throwRangeLess order.
void assignDmvThrowKeys(const std::vector<OptionRange>& ranges, OperatingMode& mode);

// The subwoofers' active-crossover default.
void applyDmvSubwooferXover(LoudspeakerParameterFile& parameters);
void applyDmvLoadRules(const LoudspeakerParameterFile& parameters, int fileFormatVersion,
                       AcousticData& acoustic);

// The hook the definition runs after its loudspeaker parameter file was read: for a
// product whose display name begins with "DMV", "DMQ" or "DMW" (with case) and that
// has acoustic data, the crossover default (subwoofers only), then the load rules.
// Does nothing when acoustic is null.
void applyDmvParameterFileRules(const QString& displayName, int fileFormatVersion,
                                LoudspeakerParameterFile& parameters, AcousticData* acoustic);

} // namespace zok
