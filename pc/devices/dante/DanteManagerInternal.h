#pragma once

class QReadWriteLock;

namespace zok {

class DanteManager;

// The manager when it exists, without creating it: for code that may run
// while the manager is being destroyed.
DanteManager* danteManagerIfCreated();

// The lock a reader of the manager's tables takes: none on the GUI thread,
// which alone changes them.
QReadWriteLock* danteTableLockOffGuiThread(const DanteManager& manager);

} // namespace zok
