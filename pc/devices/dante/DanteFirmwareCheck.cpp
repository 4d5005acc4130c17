#include "devices/dante/DanteFirmwareCheck.h"

namespace zok {

DanteManfVersionsChecking::~DanteManfVersionsChecking() = default;
bool DanteManfVersionsChecking::passes(const DanteDevice&) { return true; }
void DanteManfVersionsChecking::deviceAdded(DanteDevice*) {}
void DanteManfVersionsChecking::nodeChanged(const node::BaseNode::Notice&) {}

} // namespace zok
