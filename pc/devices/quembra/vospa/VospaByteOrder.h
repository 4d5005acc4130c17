#pragma once

namespace zok {

// CoAP fields and checksums are big-endian; the discovery reply's model id and
// the amplifiers' payload elements are little-endian.
enum class VospaByteOrder { BigEndian, LittleEndian };

} // namespace zok
