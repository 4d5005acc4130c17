#pragma once

namespace zok {
class HvParameter;
}

namespace zok::processor_ui {

// The zone panels show times in milliseconds; a time the amplifier keeps in seconds
// is scaled by this, any other by 1.
float hvMillisecondsScale(const HvParameter* parameter);

} // namespace zok::processor_ui
