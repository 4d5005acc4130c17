#pragma once

namespace zok {

class AbstractNetworkDevice;
class DanteDevice;

// Binds a design item's binding to a recognised module by the module's id and name,
// as the 8-bit texts the Dante layer finds it by again; no module unbinds it. False
// when another binding of the document holds the module.
bool bindToModule(AbstractNetworkDevice& binding, const DanteDevice* module);

} // namespace zok
