#pragma once

#include "devices/processor/AmplifierSpec.h"

#include <QString>

namespace zok::processor_ui {

// An amplifier as the lists offer it: "Name (30dB, 1600W, 4ohm)", each number in its
// shortest general form of up to 6 digits.
QString amplifierItemText(const AmplifierSpec& amp);

} // namespace zok::processor_ui
