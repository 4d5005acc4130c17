/*
 * Defines fixed tables, names and addresses, together with a few shared objects that can change at
 * run time. Static initialisation builds the objects of this file in the order written, but its
 * order relative to other source files is not fixed, so another file's static initialiser must not
 * rely on them. The two small functions only build pin options that several table rows share. The
 * hashes and wait conditions are the mutable part, and their users have to agree on the locking.
 */
#include "core/StartupTables.h"

#include <QCoreApplication>

namespace zok {

namespace {

// Every configurable pin but pin 2 can also be switched off.
GpioPinOption unusedPinOption()
{
    return {true, QStringLiteral("OFF"), QStringLiteral("Off"), QStringLiteral("Pin has no functionality.")};
}

// Pins 4 and 5 are both volume-control inputs, or off.
std::vector<GpioPinOption> volumeControlInputOptions()
{
    // The text calls volume control the default, which fits pins 4 and 5. Pins 6 and 7 default to
    // a trigger, so they carry their own volume entry without that word.
    return {
        {true, QStringLiteral("VOLUME_CONTROL"), QStringLiteral("Volume Control"),
         QStringLiteral("When selected the pin is used for external volume control (Default).")},
        unusedPinOption(),
    };
}

} // namespace

// Rows follow the pin numbers, so pin n is at index n - 1. Pins 1 and 3 have no setting key, and
// pins 1, 3 and 8 have a single entry marked false. On the other pins the option described as the
// default comes first; keep it there when adding options, and keep the texts in step with it.
const std::array<GpioPin, 8> haverstrandGpioPins = {{
    {1, std::nullopt,
     {
         {false, QString(), QStringLiteral("Soft Ground"),
          QStringLiteral("Use for 12V trigger and standby/mute input reference.")},
     }},
    {2, QStringLiteral("SETUP.GPIO.PIN2"),
     {
         {true, QStringLiteral("OFF"), QStringLiteral("Off"), QStringLiteral("Pin has no functionality (Default).")},
         {true, QStringLiteral("STANDBY_NO"), QStringLiteral("Standby (NO)"),
          QStringLiteral("Amplifier will enter standby when Pin 2 is connected to GND.")},
         {true, QStringLiteral("STANDBY_NC"), QStringLiteral("Standby (NC)"),
          QStringLiteral("Amplifier will enter standby when Pin 2 is unconnected (floating).")},
         {true, QStringLiteral("MUTE_NO"), QStringLiteral("Mute (NO)"),
          QStringLiteral("All amplifier outputs are muted when Pin 2 is connected to GND.")},
         {true, QStringLiteral("MUTE_NC"), QStringLiteral("Mute (NC)"),
          QStringLiteral("All amplifier outputs are muted when Pin 2 is unconnected (floating).")},
     }},
    {3, std::nullopt,
     {
         {false, QString(), QStringLiteral("Ground"),
          QStringLiteral("Use as reference for Volume Control and Trigger Out.")},
     }},
    {4, QStringLiteral("SETUP.GPIO.PIN4"), volumeControlInputOptions()},
    {5, QStringLiteral("SETUP.GPIO.PIN5"), volumeControlInputOptions()},
    {6, QStringLiteral("SETUP.GPIO.PIN6"),
     {
         {true, QStringLiteral("TRIGGER_12V_IN"), QStringLiteral("12V Trigger In"),
          QStringLiteral("Amplifier will operate when 12V signal is applied to Pin 6 - will enter standby when no "
                         "signal applied. Requires Trigger-Mode selected in Power-Mode Section (Default).")},
         {true, QStringLiteral("VOLUME_CONTROL"), QStringLiteral("Volume Control"),
          QStringLiteral("When selected the pin is used for external volume control.")},
         unusedPinOption(),
     }},
    {7, QStringLiteral("SETUP.GPIO.PIN7"),
     {
         {true, QStringLiteral("TRIGGER_12V_OUT"), QStringLiteral("12V Trigger Out"),
          QStringLiteral("12V Output Trigger (Default).")},
         {true, QStringLiteral("VOLUME_CONTROL"), QStringLiteral("Volume Control"),
          QStringLiteral("When selected the pin is used for external volume control.")},
         unusedPinOption(),
     }},
    {8, QStringLiteral("SETUP.GPIO.PIN8"),
     {
         {false, QStringLiteral("VCC_3V3"), QStringLiteral("Power 3.3V"),
          QStringLiteral("3.3V Power for Volume Controls.")},
     }},
}};

// Look rows up by name, not by position or number. The numbers are out of order and not unique:
// Gain, Delay, Eq and the shelf and pass filters all have 8, and Output Info and Input Info both
// have 14, so a search by number finds only the first of them.
const std::array<TarixObjectTypeName, 30> tarixObjectTypeNames = {{
    {QStringLiteral("Device Manager"), 1},
    {QStringLiteral("Assignment Center"), 2},
    {QStringLiteral("Device Settings"), 3},
    {QStringLiteral("Device Status"), 4},
    {QStringLiteral("Alarms"), 5},
    {QStringLiteral("Tarix Core"), 6},
    {QStringLiteral("PSU"), 7},
    {QStringLiteral("Gain"), 8},
    {QStringLiteral("Delay"), 8},
    {QStringLiteral("FIR"), 9},
    {QStringLiteral("High Pass Filter"), 8},
    {QStringLiteral("Low Pass Filter"), 8},
    {QStringLiteral("Low Shelf"), 8},
    {QStringLiteral("Low Shelf A"), 8},
    {QStringLiteral("Low Shelf B"), 8},
    {QStringLiteral("High Shelf"), 8},
    {QStringLiteral("Eq"), 8},
    {QStringLiteral("Src Select"), 15},
    {QStringLiteral("Meter"), 12},
    {QStringLiteral("Vx Limiter"), 16},
    {QStringLiteral("Output Info"), 14},
    {QStringLiteral("Amp"), 17},
    {QStringLiteral("Driver"), 18},
    {QStringLiteral("Fir High Shelf"), 8},
    {QStringLiteral("Physical Input"), 10},
    {QStringLiteral("Module Preset"), 13},
    {QStringLiteral("Input Info"), 14},
    {QStringLiteral("Preset"), 19},
    {QStringLiteral("Snapshot"), 20},
    {QString(), 0},
}};

// Each number occurs once, so a search by number finds one row. Number and index agree only up to
// Meters at 14; Celsius follows at index 15 with number 32, and further gaps come before 48 and
// 63, so indexing by number would go wrong.
const std::array<TarixUnitName, 25> tarixUnitNames = {{
    {QStringLiteral("Null"), 0},
    {QStringLiteral("kHz"), 1},
    {QStringLiteral("Octaves"), 2},
    {QStringLiteral("dB"), 3},
    {QStringLiteral("mS"), 4},
    {QStringLiteral("Multiply"), 5},
    {QStringLiteral("Ratio"), 6},
    {QStringLiteral("Watts"), 7},
    {QStringLiteral("Ohms"), 8},
    {QStringLiteral("Mins"), 9},
    {QStringLiteral("mHenries"), 10},
    {QStringLiteral("Seconds"), 11},
    {QStringLiteral("VoltsLog"), 12},
    {QStringLiteral("RPM"), 13},
    {QStringLiteral("Meters"), 14},
    {QStringLiteral("Celsius"), 32},
    {QStringLiteral("Volts"), 33},
    {QStringLiteral("Amps"), 34},
    {QStringLiteral("Percent"), 35},
    {QStringLiteral("Days"), 36},
    {QStringLiteral("Bool"), 48},
    {QStringLiteral("Select"), 49},
    {QStringLiteral("Int16"), 50},
    {QStringLiteral("Blob"), 63},
    {QString(), -1},
}};

// The last two rows share 1444, so the second number does not identify a row.
const std::array<TarixModelFirmware, 3> tarixModelFirmware = {{
    {4211, 1463},
    {4212, 1444},
    {4216, 1444},
}};

// Ascending, each step about 1.3 to 1.5 times the one before. The unscaled 1.0 is at index 8, with
// eight smaller steps and nine larger ones; inserting a step moves that index.
const std::array<float, 18> drawingViewerZoomSteps = {
    0.06f, 0.09f, 0.12f, 0.18f, 0.25f, 0.33f, 0.5f, 0.7f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.5f, 8.0f, 11.0f, 16.0f, 24.0f,
};

// Brown, red, orange, yellow, green, blue, violet, grey.
const std::array<QColor, 8> spotMeasureColors = {
    QColor(128, 64, 0), QColor(255, 0, 0), QColor(255, 128, 0), QColor(205, 205, 0),
    QColor(0, 128, 0),  QColor(0, 0, 255), QColor(205, 0, 205), QColor(128, 128, 128),
};

const QString governorSectionGlobal = QStringLiteral("Global");
const QString governorSectionMeters = QStringLiteral("Meters");
const QString governorSectionSnapshot = QStringLiteral("Snapshot");

// Starts empty. QHash does no locking of its own, so a write must not overlap with any access from
// another thread.
QHash<QString, int> governorNamedParameterIndex;

// A wake-up that finds no waiting thread is lost, so a waiter must check its state under the mutex
// it passes to wait, and check it again after waking.
QWaitCondition governorDeviceSpecificsCondition;

// Same text as governorSectionMeters but a separate object; changing one leaves the other as it
// is.
const QString kestorSectionMeters = QStringLiteral("Meters");
const QString kestorSectionDevice = QStringLiteral("Device");
const QString kestorSectionStatus = QStringLiteral("Status");
const QString kestorSectionUser = QStringLiteral("User");
const QString kestorSectionProfile = QStringLiteral("Profile");
const QString kestorSectionThrow = QStringLiteral("Throw");
const QString kestorSectionVoicing = QStringLiteral("Voicing");
const QString kestorSectionFir = QStringLiteral("Fir");
const QString kestorSectionXOver = QStringLiteral("XOver");
const QString kestorSectionAirloss = QStringLiteral("Airloss");
const QString kestorSectionNoisegate = QStringLiteral("Noisegate");

QHash<QString, int> kestorNamedParameterIndex;

QWaitCondition kestorLinkCondition;

// The order is neither alphabetical nor by size, so a search has to be linear. std::array fills
// missing trailing entries with 0 instead of refusing to compile, so the size has to follow the
// list.
const std::array<std::uint64_t, 15> kestorModelIds = {
    packModelId("ORVO8"),   packModelId("ORVO10"),  packModelId("ORVO12"),  packModelId("ORVO15"),
    packModelId("BRENTA6"), packModelId("BRENTA8"), packModelId("SILLO18"), packModelId("SILLO21"),
    packModelId("ORVO5"),   packModelId("ORVO6"),   packModelId("BRENTA4"), packModelId("BRENTA5"),
    packModelId("SILLO12"), packModelId("SILLO15"), packModelId("SILLO24"),
};

// Runs parallel to kestorModelIds: each entry is the name at the same index with an X added, such
// as SILLO18 and SILLO18X at index 6. Add, move or remove entries in both arrays together. The
// longest names have eight characters, as many as a 64-bit value has bytes.
const std::array<std::uint64_t, 15> kestorXModelIds = {
    packModelId("ORVO8X"),   packModelId("ORVO10X"),  packModelId("ORVO12X"),  packModelId("ORVO15X"),
    packModelId("BRENTA6X"), packModelId("BRENTA8X"), packModelId("SILLO18X"), packModelId("SILLO21X"),
    packModelId("ORVO5X"),   packModelId("ORVO6X"),   packModelId("BRENTA4X"), packModelId("BRENTA5X"),
    packModelId("SILLO12X"), packModelId("SILLO15X"), packModelId("SILLO24X"),
};

// Only key 3 has modes. The map is const, so operator[] is not available: use find, or at, which
// throws for another key. The first number of each mode equals its position in the list; the
// second is 2 for biamp, 4 for quadamp and 1 for the rest.
const std::map<int, std::vector<QuembraSpeakerPresetMode>> quembraSpeakerPresetModes = {
    {3,
     {
         {0, 1, QStringLiteral("fullrange")},
         {1, 1, QStringLiteral("sub")},
         {2, 1, QStringLiteral("linearray")},
         {3, 2, QStringLiteral("biamp")},
         {4, 4, QStringLiteral("quadamp")},
     }},
};

QWaitCondition quembraRebootGuardCondition;

// The standard multicast DNS groups for IPv4 and IPv6. Both are limited to the local link, so a
// machine with several network interfaces has to join on each one it wants to hear. QHostAddress
// carries no port; that is given separately when binding or sending.
const QHostAddress mdnsIpv4MulticastAddress(QStringLiteral("224.0.0.251"));
const QHostAddress mdnsIpv6MulticastAddress(QStringLiteral("FF02::FB"));

const QString propertyAttributeEnabled = QStringLiteral("enabled");
const QString propertyAttributeVisible = QStringLiteral("visible");
const QString propertyAttributeTooltip = QStringLiteral("tooltip");

// Qt compares object names exactly, including case, so a lookup by name needs this same text.
const QString networkLogWindowObjectName = QStringLiteral("NetworkLogWindow");

const QString processorWizardCategoryAmplifier = QStringLiteral("Amplifier");
const QString processorWizardCategoryProcessor = QStringLiteral("Processor");
const QString processorWizardCategoryNone;

// Built before any translator is installed, so it holds the source text; the call
// marks the text for collection into the translation files.
const QString noDanteInputText = QCoreApplication::translate("DiagnosticsView", "None (Analog)");

const QString processorPanelMeterEmptyText;

} // namespace zok
