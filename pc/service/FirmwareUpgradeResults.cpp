/*
 * Turns the numeric result of a firmware upgrade into a short status and a longer message. The
 * device's type picks a family, the family decides which of two code tables applies, and codes
 * from 100 up are looked up in the other table after 100 is taken off. Messages keep a %1 for the
 * caller to fill in.
 */
#include "service/FirmwareUpgradeResults.h"

#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/tarix/OnlineDevice.h"

#include <QCoreApplication>

namespace zok {

namespace {

// A Dante module's step of an amplifier upgrade reports above this.
constexpr int danteStepBase = 100;
// This and the next code also lie above the step base, so they must be tested before the general
// range. Otherwise 108 would be read as amplifier code 8 and 109 as code 9, with different
// messages.
constexpr int haverstrandNotBack = 108;
constexpr int haverstrandNoDanteAddress = 109;

QString text(const char* source)
{
    return QCoreApplication::translate("FirmwareUpgrade", source);
}

// Extends the status but replaces the message, so the caller has to fill in the status first:
// "Failed (3)" becomes "Failed (3): Wrong product".
void appendSuffix(QString& status, QString& message, const char* suffix, const char* messageText)
{
    status += text(suffix);
    message = text(messageText);
}

} // namespace

// The same number means different things in the two tables: 3 is a wrong product here but an
// invalid firmware file for an amplifier. Numbers without a case, such as 8 and 11, end up as
// unknown.
void describeGovernorUpgradeResult(int code, QString& status, QString& message)
{
    switch (code) {
    // Replaces the prepared failure status and leaves the message empty, which
    // describeUpgradeResult then fills with the success text.
    case 0:
        status = text("Finished");
        break;
    case 1:
        appendSuffix(status, message, ": Upgrade already in progress",
                     "%1: The upgrade failed because an upgrade was already in progress.");
        break;
    case 2:
        appendSuffix(status, message, ": Invalid firmware file",
                     "%1: The upgrade failed because the manifest file does not exist.");
        break;
    case 3:
        appendSuffix(status, message, ": Wrong product",
                     "%1: The upgrade failed because the firmware file is for a different product.");
        break;
    case 4:
        appendSuffix(status, message, ": Invalid firmware file",
                     "%1: The upgrade failed because the manifest file was badly formatted.");
        break;
    case 5:
        appendSuffix(status, message, ": Device unresponsive",
                     "%1: The upgrade failed because the device became unresponsive.");
        break;
    case 6:
        appendSuffix(status, message, ": Unable to enter upgrade mode",
                     "%1: The upgrade failed because the device failed to enter upgrade mode.");
        break;
    case 7:
        appendSuffix(status, message, ": Send file",
                     "%1: The upgrade failed because a file failed to be sent to the device successfully.");
        break;
    case 9:
        appendSuffix(status, message, ": Upgrade end",
                     "%1: The upgrade failed because the device failed to exit upgrade mode.");
        break;
    case 10:
        appendSuffix(status, message, ": Dante", "%1: The upgrade failed to update Dante");
        break;
    case 12:
        appendSuffix(status, message, ": DSP Reboot", "%1: The upgrade failed to reboot the DSP");
        break;
    default:
        appendSuffix(status, message, ": Unknown", "%1: An unknown error has caused the upgrade to fail.");
        break;
    }
}

// Expects a status that already holds the failure text, as most cases only add to it or leave it
// alone.
void describeAmplifierUpgradeResult(int code, QString& status, QString& message)
{
    switch (code) {
    case 0:
        status = text("Upgrade Completing on Device");
        break;
    case 1:
        status = text("Aborted");
        break;
    case 2:
        appendSuffix(status, message, ": Timeout", "%1: The upgrade failed because the transfer process timed out.");
        break;
    case 3:
        appendSuffix(status, message, ": Invalid firmware file",
                     "%1: The upgrade failed because the manifest file does not exist.");
        break;
    case 4:
        appendSuffix(status, message, ": Wrong product",
                     "%1: The upgrade failed because the firmware file is for a different product.");
        break;
    case 5:
        appendSuffix(status, message, ": Invalid firmware file",
                     "%1: The upgrade failed because the manifest file was badly formatted.");
        break;
    case 6:
        appendSuffix(status, message, ": Send file",
                     "%1: The upgrade failed because a file failed to be sent to the device successfully.");
        break;
    // This case and the next set only the message, so the status stays at the plain "Failed (8)"
    // or "Failed (9)".
    case 8:
        message = text("%1: The upgrade failed because a connection to the device could not be made.");
        break;
    case 9:
        message = text("%1: The upgrade failed because the Dante IP could not be found.");
        break;
    default:
        appendSuffix(status, message, ": Unknown", "%1: An unknown error has caused the upgrade to fail.");
        break;
    }
}

// A null device matches none of the casts and is treated as Dante, like any other type not tested
// for.
UpgradeResultFamily upgradeResultFamilyOf(const node::BaseNode* device)
{
    if (dynamic_cast<const HaverstrandDevice*>(device))
        return UpgradeResultFamily::Haverstrand;
    if (dynamic_cast<const OnlineDevice*>(device) || dynamic_cast<const QuembraDevice*>(device))
        return UpgradeResultFamily::Amplifier;
    return UpgradeResultFamily::Dante;
}

UpgradeResultText describeUpgradeResult(UpgradeResultFamily family, int code)
{
    // Uses the full code, before the base is taken off, so the status shows the number that was
    // really reported. The functions called below add to this text or replace it.
    UpgradeResultText result{text("Failed (%1)").arg(code), QString()};
    switch (family) {
    case UpgradeResultFamily::Dante:
        describeGovernorUpgradeResult(code, result.status, result.message);
        break;
    // Here the governor table is the device's own and codes from 100 up belong to the amplifier
    // table: 104 gives "Failed (104): Wrong product".
    case UpgradeResultFamily::Haverstrand:
        if (code == haverstrandNotBack)
            result.message = text("%1: The upgrade failed because the upgrading device has not come back online.");
        else if (code == haverstrandNoDanteAddress)
            result.message = text("%1: The upgrade failed because the upgrader could not determine the Dante IP address.");
        else if (code >= danteStepBase)
            describeAmplifierUpgradeResult(code - danteStepBase, result.status, result.message);
        else
            describeGovernorUpgradeResult(code, result.status, result.message);
        break;
    // The reverse of the case above: plain codes use the amplifier table and those from 100 up the
    // governor table. So 103 is looked up as 3 and gives "Failed (103): Wrong product", and 100 is
    // looked up as 0 and gives "Finished".
    case UpgradeResultFamily::Amplifier:
        if (code >= danteStepBase)
            describeGovernorUpgradeResult(code - danteStepBase, result.status, result.message);
        else
            describeAmplifierUpgradeResult(code, result.status, result.message);
        break;
    }
    if (result.message.isEmpty())
        result.message = text("%1: The upgrade completed successfully.");
    return result;
}

} // namespace zok
