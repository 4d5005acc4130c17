#pragma once

namespace zok {

// The device families of the amplifiers and processors the program controls.
enum class ProcessorFamily { Quembra, Haverstrand, Tovra };

} // namespace zok
