#pragma once

#include "assistant/services/Param.h"
#include "definitions/LoudspeakerParameterFile.h"

#include <QMap>
#include <QString>

namespace zok {

// Named access to a loudspeaker's parameters, mixed into the specifics of the
// lines that carry a parameter dictionary: processing blocks named by kind
// codes become dictionary names, then a group id, a parameter id and the
// parameter's definition; and the map of values the PC wants the device to
// hold (the target map) is built and handed out here.
class ZOKDeviceParameterInterface
{
public:
    using ParameterGroup = QMap<int, Param>;
    // Group id, then parameter id, both ascending.
    using TargetParameterMap = QMap<int, ParameterGroup>;

    virtual ~ZOKDeviceParameterInterface();

    // Drivers of the bands in the mask: 1 low, 2 mid, 4 high, 7 all.
    virtual int driverCount(int bandMask) const = 0;

    // Each name builder gives true with the group id, the parameter id and a
    // copy of the definition when the dictionary holds the parameter.
    virtual bool inputParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group, int& id,
                                Param& definition, int unused = 0) const = 0;
    virtual bool inputEqBandParameter(const LoudspeakerParameterFile& dictionary, int field, int band, int& group,
                                      int& id, Param& definition) const = 0;
    virtual bool outputEqBandParameter(const LoudspeakerParameterFile& dictionary, int field, int output, int band,
                                       int& group, int& id, Param& definition) const = 0;
    virtual bool inputFilterParameter(const LoudspeakerParameterFile& dictionary, int field, int filter, int& group,
                                      int& id, Param& definition) const = 0;
    virtual bool speakerParameter(const LoudspeakerParameterFile& dictionary, int kind, int& group, int& id,
                                  Param& definition) const = 0;
    virtual bool crossoverFilterValues(bool& enabled, int& filterType, int& slope, int unused, int kind,
                                       const LoudspeakerParameterFile& dictionary) const = 0;
    // The dictionary's "eq" enumeration value of a band type (0 parametric, 1 low
    // pass, 2 high pass, 3 a shelf of the shelf type); -1 when it has none.
    virtual int eqFilterTypeValue(int bandType, int shelfType, const LoudspeakerParameterFile& dictionary) const;
    // "ePID_SNAPSHOT_OUTPUT<output>_MUTE".
    virtual bool outputMuteParameter(const LoudspeakerParameterFile& dictionary, int output, int& group, int& id,
                                     Param& definition) const;

    // The design's values laid over the product's defaults.
    virtual void applyDesignParameters(bool applyOffsets, const TargetParameterMap& eq,
                                       const TargetParameterMap& velmaric, const TargetParameterMap& input,
                                       const QString& expectedSourceName, int expectedChannel) = 0;
    virtual void resetTargetParameters(bool applyOffsets) = 0;
    // A copy, taken under the parameter mutex.
    virtual TargetParameterMap targetParameters() = 0;
    // The per-model corrections of the product definition's offset file.
    virtual void applyOffsetFile(TargetParameterMap& parameters) = 0;

    // The group of the segment and the parameter's id and definition, from the
    // first segment of that name (without regard to case). The outputs are set
    // only when both are found.
    static bool findDefinitionParameter(const LoudspeakerParameterFile& dictionary, const QString& segment,
                                        const QString& name, int& group, int& id, Param& definition);
    // An "ePID_<GROUP>_..." name: the group is the text between "ePID_" and the
    // next "_", and the name is looked up in it. With a value output the
    // parameter must also be in that group's segment, whose definition is copied
    // out. False, with the outputs untouched, for anything else.
    static bool parseParameterName(const LoudspeakerParameterFile& dictionary, const QString& name, int* group,
                                   int* id, Param* value = nullptr);
};

} // namespace zok
