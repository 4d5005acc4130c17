#pragma once

#include <QtGlobal>

class QReadWriteLock;
class QString;

namespace zok {

class DanteManager;

// The manager when it exists, without creating it: for code that may run
// while the manager is being destroyed.
DanteManager* danteManagerIfCreated();

// The lock a reader of the manager's tables takes: none on the GUI thread,
// which alone changes them.
QReadWriteLock* danteTableLockOffGuiThread(const DanteManager& manager);

// The eight-byte form of a device-control request (the protocol word, the
// opcode and the 32-bit 1000000), sent through the manager's kit path.
void sendDanteShortRequest(DanteManager& manager, const QString& deviceName, quint16 opcode);

} // namespace zok
