#pragma once

namespace zok {

class DanteDevice;

// The Tovra family's Dante modules by the model id of their manufacturer-versions
// record: 1 for 3272, 2 for 3481, 3 for 3266; 0 for no device, no record, another
// maker or another model.
int tovraModelOfDanteDevice(const DanteDevice* device);

} // namespace zok
