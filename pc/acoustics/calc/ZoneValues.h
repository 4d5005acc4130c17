#pragma once

namespace zok {

class EqualizerZone;
class ZoneEqualizer;

// The limits of the first zone of a zone equalizer whose bands hold the index: as
// derived from the venue geometry when computed is set, as stored otherwise; 0 when
// no zone holds the index.
float zoneStart(const ZoneEqualizer& equalizer, int index, bool computed);
float zoneEnd(const ZoneEqualizer& equalizer, int index, bool computed);
float zoneStartHeight(const ZoneEqualizer& equalizer, int index, bool computed);
float zoneEndHeight(const ZoneEqualizer& equalizer, int index, bool computed);
float zoneStartAngle(const ZoneEqualizer& equalizer, int index, bool computed);
float zoneEndAngle(const ZoneEqualizer& equalizer, int index, bool computed);

// The angle limits of one zone.
float zoneStartAngle(const EqualizerZone& zone, bool computed);
float zoneEndAngle(const EqualizerZone& zone, bool computed);

} // namespace zok
