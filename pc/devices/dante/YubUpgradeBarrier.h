#pragma once

class DanteThreadItem;

namespace zok::yubupgrade {

// The upgrades of all devices that have not yet reached their Dante module
// reboot, so that no module restarts while another is still being sent its
// image.
void countIn();
// Once per upgrade; wakes every waiter.
void countOut();
int runningUpgradeCount();
// Waits, in steps of the given length, until no upgrade is counted; false
// when the worker was cancelled first. An upgrade that hangs thus holds no
// other for longer than its user lets it.
bool waitUntilNoneRunning(DanteThreadItem* worker, int stepMs);

} // namespace zok::yubupgrade
