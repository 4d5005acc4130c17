#pragma once

#include <QString>

namespace zok {
namespace node {
class BaseNode;
}

// The two code spaces of firmware upgrade results: the governor's, which the
// loudspeakers and the Haverstrand upload report, and the amplifiers'. An
// amplifier reports a failed step of its Dante module as 100 plus the governor's
// code.
enum class UpgradeResultFamily { Dante, Haverstrand, Amplifier };

// Both leave the status alone, replace it or append a suffix, and set the
// message to a text whose "%1" stands for the device name; the message stays
// empty for a code that needs none.
void describeGovernorUpgradeResult(int code, QString& status, QString& message);
void describeAmplifierUpgradeResult(int code, QString& status, QString& message);

struct UpgradeResultText
{
    QString status;
    // Still holds "%1" for the device name.
    QString message;
};

// The table a device's codes are read in, by its run-time type; Dante for any
// device that is no amplifier.
UpgradeResultFamily upgradeResultFamilyOf(const node::BaseNode* device);
// From "Failed (<code>)" through the family's table; a code without a message of
// its own reads as a success.
UpgradeResultText describeUpgradeResult(UpgradeResultFamily family, int code);

} // namespace zok
