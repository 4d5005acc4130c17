#pragma once

namespace zok {

// The rendezvous of the Kestor upgrades that run at the same time, so that
// their loudspeakers reboot together. Each upgrade is counted while inside;
// one that reaches a reboot leaves and waits until every other has left
// too (reached its own reboot or finished).
namespace kestorUpgradeBarrier {

void enter();
// Leaves and waits, without a time limit, until no upgrade is inside. The
// waiters of one round are let go together even when one of them is back
// inside before the others looked.
void leaveAndWait();
// Leaves without waiting and wakes the waiters.
void leave();
// The upgrades inside; tests read it.
int count();

} // namespace kestorUpgradeBarrier

// One upgrade's place in the rendezvous: it leaves only while inside, so
// that an upgrade that ends between a rendezvous and its return leaves once.
class KestorUpgradePresence
{
public:
    KestorUpgradePresence();
    ~KestorUpgradePresence();
    KestorUpgradePresence(const KestorUpgradePresence&) = delete;
    KestorUpgradePresence& operator=(const KestorUpgradePresence&) = delete;

    void leaveAndWait();
    void enter();

private:
    bool inside = false;
};

} // namespace zok
