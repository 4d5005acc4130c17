#pragma once

#include <vector>

namespace zok {

class AbstractLineArray;
class LineArrayItem;
class Model;
class NetworkDanteDevice;

// What a preset concerns of a document: the arrays it can take part with, and
// their modules and bindings.

// Every array group, then every single array with at least one QK5 module.
std::vector<AbstractLineArray*> presetCandidateArrays(const Model* model);
// The bindings that name a device: a single array's of its QK5 modules, a group's
// every one below it.
std::vector<NetworkDanteDevice*> arrayDeviceBindings(const AbstractLineArray* array);
// A single array's QK5 modules; every item of a group.
std::vector<LineArrayItem*> arrayModuleItems(const AbstractLineArray* array);
// For a group the items of its columns whose product the library holds with
// acoustic data; for a single array its QK5 modules; else 0.
int arrayModuleCount(const AbstractLineArray* array);

} // namespace zok
