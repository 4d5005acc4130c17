#pragma once

namespace zok {

class DanteManager;

// The manager when it exists, without creating it: for code that may run
// while the manager is being destroyed.
DanteManager* danteManagerIfCreated();

} // namespace zok
