#pragma once

#include <QString>

namespace zok::pcroad {

// The PC's part of the road, each step printed as it happens: the Dante
// manager joins the hub, finds the loudspeaker with its specifics and
// parameter dictionary, writes named parameters through the specifics'
// upload, reads them back, and finds them in the governor's current-state
// file under the base folder. True when every step succeeded.
bool runPcSteps(const QString& hub, const QString& base);

} // namespace zok::pcroad
