#pragma once

#include "acoustics/archive/EntryReader.h"

#include <cereal/archives/binary.hpp>

namespace zok {
class Model;
class NetworkHealthStatus;
}

namespace zok::archive {

// "model.data": the module and cell exclusions of every array, then the health
// indicator's state when there is an indicator.
void writeModelData(cereal::BinaryOutputArchive& ar, const Model& model, const NetworkHealthStatus* health);
// Applies the exclusions to the modules the references name and, with an
// indicator, replaces its state; true when the health section was read. A cut
// entry ends reading; what was applied before stays.
bool readModelData(EntryReader& in, Model& model, NetworkHealthStatus* health);

} // namespace zok::archive
