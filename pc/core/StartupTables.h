#pragma once

// Process-wide tables and texts on which components across the program must agree.
// They are built before main() and live until the process ends; apart from the
// named-parameter maps (written by their device families) and the wait conditions,
// nothing here changes after start-up.

#include <QColor>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QWaitCondition>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zok {

// ---- GPIO connector of the Haverstrand amplifiers ----

struct GpioPinOption
{
    // Cleared for the pins with one fixed function, which the page shows but does not offer.
    bool configurable;
    QString value;
    QString label;
    QString help;
};

struct GpioPin
{
    int pin;
    // The device parameter that selects the pin's function; none for the fixed pins.
    std::optional<QString> parameterPath;
    std::vector<GpioPinOption> options;
};

// Read by the GPIO settings page of the Haverstrand amplifiers, in connector order.
extern const std::array<GpioPin, 8> haverstrandGpioPins;

// ---- Tarix protocol ----

struct TarixObjectTypeName
{
    QString name;
    int type;
};

// Object types by name, in protocol order; the last entry (empty name, type 0) ends
// the table. Several names share type 8, so a type does not lead back to one name.
extern const std::array<TarixObjectTypeName, 30> tarixObjectTypeNames;

struct TarixUnitName
{
    QString name;
    int code;
};

// Parameter unit names by code; the last entry (empty name, code -1) ends the table.
extern const std::array<TarixUnitName, 25> tarixUnitNames;

struct TarixModelFirmware
{
    // The model number a Tarix device reports about itself.
    int modelNumber;
    // The firmware version the program expects that model to run.
    int firmwareVersion;
};

extern const std::array<TarixModelFirmware, 3> tarixModelFirmware;

// ---- Drawing viewer ----

// Zoom factors of the drawing viewer, ascending; the viewer clamps to the first and last.
extern const std::array<float, 18> drawingViewerZoomSteps;

// ---- Venue ----

// Colours of the spot measures of a venue, in the order of the resistor colour code.
extern const std::array<QColor, 8> spotMeasureColors;

// ---- Governor-based loudspeakers ----

// Sections of the parameter tree of the governor-based loudspeakers.
extern const QString governorSectionGlobal;
extern const QString governorSectionMeters;
extern const QString governorSectionSnapshot;

// Named-parameter interface of the governor-based loudspeakers: parameter name to index.
// Empty at start; the device family fills it.
extern QHash<QString, int> governorNamedParameterIndex;

// Signalled by the governor-line device specifics.
extern QWaitCondition governorDeviceSpecificsCondition;

// ---- Kestor line ----

// Sections of the parameter tree of the Kestor line.
extern const QString kestorSectionMeters;
extern const QString kestorSectionDevice;
extern const QString kestorSectionStatus;
extern const QString kestorSectionUser;
extern const QString kestorSectionProfile;
extern const QString kestorSectionThrow;
extern const QString kestorSectionVoicing;
extern const QString kestorSectionFir;
extern const QString kestorSectionXOver;
extern const QString kestorSectionAirloss;
extern const QString kestorSectionNoisegate;

// Named-parameter interface of the Kestor line: parameter name to index.
// Empty at start; the device family fills it.
extern QHash<QString, int> kestorNamedParameterIndex;

// Signalled by the Kestor link.
extern QWaitCondition kestorLinkCondition;

// A Dante model id as the 64-bit big-endian reading of its eight bytes: the ASCII name
// first, zero-padded at the end. Names longer than eight bytes do not compile.
template <std::size_t N>
constexpr std::uint64_t packModelId(const char (&name)[N])
{
    static_assert(N <= 9, "a model id holds at most eight characters");
    std::uint64_t id = 0;
    for (std::size_t i = 0; i < 8; ++i)
        id = (id << 8) | (i + 1 < N ? static_cast<unsigned char>(name[i]) : 0u);
    return id;
}

// Dante model ids of the Kestor-line models, against which the device specifics match
// a Dante device; the second list holds the same models, in the same order, as their
// X variants. Every model text begins with one of the line's three families, ORV, BRE
// and SIL, by which a simulated device is known as one of the line's.
extern const std::array<std::uint64_t, 15> kestorModelIds;
extern const std::array<std::uint64_t, 15> kestorXModelIds;

// ---- Quembra amplifiers ----

struct QuembraSpeakerPresetMode
{
    int mode;
    int channels;
    QString name;
};

// Speaker-preset modes of the Quembra amplifiers by preset group.
extern const std::map<int, std::vector<QuembraSpeakerPresetMode>> quembraSpeakerPresetModes;

// Signalled by the reboot guard of the Quembra firmware worker.
extern QWaitCondition quembraRebootGuardCondition;

// ---- mDNS discovery ----

extern const QHostAddress mdnsIpv4MulticastAddress;
extern const QHostAddress mdnsIpv6MulticastAddress;

// ---- Key texts ----

// Attributes of a property in the property editor.
extern const QString propertyAttributeEnabled;
extern const QString propertyAttributeVisible;
extern const QString propertyAttributeTooltip;

// Object name of the network log window, by which it is found again.
extern const QString networkLogWindowObjectName;

// Categories of the processor wizard.
extern const QString processorWizardCategoryAmplifier;
extern const QString processorWizardCategoryProcessor;
extern const QString processorWizardCategoryNone;

// Entry of a Dante input selector that stands for no Dante input.
extern const QString noDanteInputText;

// The empty text that the meters of the processor panels share.
extern const QString processorPanelMeterEmptyText;

} // namespace zok
