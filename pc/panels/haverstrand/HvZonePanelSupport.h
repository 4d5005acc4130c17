#pragma once

#include "panels/haverstrand/HvParamControls.h"

class QDoubleSpinBox;

namespace zok {
class HaverstrandDataMap;
class HvParameter;
} // namespace zok

namespace zok::processor_ui {

class HvWidget;

// What the zone page's panels share: the map they bind to and its zone keys, and
// times shown in milliseconds.

// Null without a processor or a data map.
HaverstrandDataMap* hvZoneDataMap(const HvWidget& panel);
// The parameter of the panel's zone by its key ("DUCK.MODE"); null when there is none.
HvParameter* hvZoneParameter(const HvWidget& panel, const char* key);
// The spin box on a time of the zone: in milliseconds, scaled by 1000 from a time the
// amplifier keeps in seconds.
void hvBindZoneTime(HvSpinParam& binding, HvParameter* time, QDoubleSpinBox* box, int decimals, double step);

} // namespace zok::processor_ui
