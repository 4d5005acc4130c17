#pragma once

#include <cstddef>
#include <cstdint>

struct MandolinContext;
struct PortDesc;

// What sets the builds of the governor apart: the banner and home folder,
// the DSPs and their lines, table sizes, the loop's pace and the board's
// rules. The program's main picks its record; everything else is one
// source that reads it. A component whose code a build replaces is chosen
// when the program is linked, not here.

enum {
    GOVERNOR_DSP_MAX = 3,
    // The start line that every DSP's start pulse drives with its own.
    GOVERNOR_DSP_COMMON_START_GPIO = 39,
    // The GLOBAL values of the reference build, numbers 0 to 16.
    GOVERNOR_REFERENCE_GLOBALS = 17
};

// When the LED driver chip is set up and serviced.
enum GovernorLedChip {
    GOVERNOR_LED_CHIP_ALWAYS,
    // Only on a unit whose speaker model file names model 2.
    GOVERNOR_LED_CHIP_MODEL_2
};

// Where a forwarded message goes beside the Dante-module port.
enum GovernorForwarding {
    // The first DSP port, leaving out the port it came from.
    GOVERNOR_FORWARD_REFERENCE,
    // Every DSP port but the one it came from, and back to the port it came
    // from in every mode but 1 and 3.
    GOVERNOR_FORWARD_EVERY_PORT
};

// How the build's I2C operations report a failed transfer.
enum GovernorI2cFailures {
    GOVERNOR_I2C_PRINTED,
    // Collected in the error word and printed by the main loop's report.
    GOVERNOR_I2C_COLLECTED
};

// How the parameter store's range check names the target in its message.
enum GovernorRangeMessages {
    // "PRM_ValidateTargetParameter: Target SNAPSHOT ..."
    GOVERNOR_RANGE_TARGET_NAMED,
    // "Target 3 ..."
    GOVERNOR_RANGE_TARGET_NUMBERED
};

// What the factory-default step prints and does when snapshot 0 and the
// text form both fail.
enum GovernorFactoryDefaults {
    // Reports as binary and text, then says it restores the table defaults.
    GOVERNOR_FACTORY_REFERENCE,
    // Start and end lines only; the table defaults still stand.
    GOVERNOR_FACTORY_QUIET
};

// What the DSP's values (target 1) hold beside the meters that have a
// definition, up to the number that ends a frame.
enum GovernorMeterExtras {
    // Words unpacked into bytes, a 16-bit value and two bytes.
    GOVERNOR_METER_EXTRAS_REFERENCE,
    // One word per number.
    GOVERNOR_METER_EXTRAS_WORDS,
    // Two tables, each with every DSP's values in turn: two values per DSP,
    // then three.
    GOVERNOR_METER_EXTRAS_PER_DSP,
    // The same two tables with two places only: the first DSP's, and one
    // that the later DSPs share. The meter message carries none of them and
    // no temperature word.
    GOVERNOR_METER_EXTRAS_STATUS
};

// When the meter messages of a subscription fall due.
enum GovernorMeterTiming {
    // Half a period of slack after every message; the frame end's restart
    // is counted before its messages.
    GOVERNOR_METER_TIMING_REFERENCE,
    // The period after a message that left, half of it after one that did
    // not; the frame end's restart is counted from its messages.
    GOVERNOR_METER_TIMING_PERIOD
};

// The meter relay's numbers of a build.
struct GovernorMeterLayout {
    // Numbers 0 to this have a definition and are clamped to it; GET of
    // target 1 answers 1 to this, and a SET packs bytes for a word that
    // starts at or below it.
    uint32_t lastDefined;
    // A DSP's GET reply is taken for numbers 1 to this.
    uint32_t replyLast;
    uint32_t frameEnd;
    uint32_t messageWords;
    GovernorMeterExtras extras;
    // The DSP ports whose values count: Sharc1 to Sharc n.
    uint32_t dspPorts;
    GovernorMeterTiming timing = GOVERNOR_METER_TIMING_REFERENCE;
    // Told of every clamped meter value taken; none: nobody is.
    void (*meterTaken)(uint32_t number, uint32_t value) = nullptr;
};

// The health module's differences.
struct GovernorHealthLayout {
    // The channels each DSP serves, bit c - 1 for channel c: a silent DSP
    // marks them.
    uint32_t silentChannels[GOVERNOR_DSP_MAX];
    // The DSPs asked for their channel reports and told the fault sets.
    uint32_t dspPorts;
    // The DSP's last byte of a channel entry is kept and reported; without
    // it the record has no such field and the report carries 0 there.
    bool lastByteKept;
    // The GLOBAL numbers that mask the reported sets and the sets that
    // remain after a collection.
    uint32_t reportMaskGlobal;
    uint32_t remainMaskGlobal;
};

// The start-up lines of the accelerometer search.
enum GovernorAccelLines {
    // The found line, as a line.
    GOVERNOR_ACCEL_LINES_REFERENCE,
    // The found line without the module's name and without a line end.
    GOVERNOR_ACCEL_LINES_BARE,
    // The search named before it, its type after it, then the found line
    // without a line end.
    GOVERNOR_ACCEL_LINES_TRACED
};

struct GovernorModelTypes;
struct MandolinSubIdName;
struct MicSweepProfile;
struct UpsmStateTable;
struct UpmBuildInstalls;
struct ParameterDefinition;

// The parameter store's tables of a build. The current state holds 16
// words of label, the snapshot entries and the GLOBAL values; a snapshot
// file holds the snapshot entries from number 1 on.
struct GovernorParamTables {
    // Entries of the snapshot target (numbers 0 to count - 1).
    uint32_t snapshotCount;
    // The count of the METERS target.
    uint32_t meterCount;
    // Meter numbers 0 to this - 1 have a row; the seven numbers after
    // them pass the range check unconditionally.
    uint32_t metersDefined;
    // The version of the build's current-state and snapshot files.
    uint32_t fileVersion;
    ParameterDefinition* snapshot;
    ParameterDefinition* meters;
    ParameterDefinition* global;
    // GLOBAL numbers 0 to this - 1 have a row and a word in the state.
    uint32_t globalCount = GOVERNOR_REFERENCE_GLOBALS;
    // What a stored GLOBAL value drives; none: the reference's indicator
    // settings.
    void (*applyGlobal)(uint32_t number, uint32_t value) = nullptr;
    // A step past a limit stops at it; otherwise a step past the maximum
    // wraps to the minimum.
    bool clampedSteps = false;
    // Told when a current state or snapshot read from its file has changed
    // the snapshot values; none: nobody is.
    void (*snapshotValuesLoaded)(void) = nullptr;
};

struct GovernorDspLines {
    // The sysfs line on which the DSP says it has something to send.
    int readyGpio;
    // The DSP's own line of its start pulse.
    int startGpio;
    // A ready line read from the pin controller's bank instead, when the
    // bank is not negative.
    int readyBank = -1;
    int readyPin = -1;
    // The link's SPI device; none: the reference's choice by index.
    const char* spiDevice = nullptr;
};

struct GovernorVariant {
    const char* programName;
    // The build's own folder; its program file has the program's name.
    const char* homeFolder;
    const char* buildDate;
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    // The version word of the parameter XML the build serves.
    uint32_t xmlVersion;
    // A second banner line with the model number, or none.
    const char* modelLine;
    // The speaker model file in the working folder, or none.
    const char* modelFile;
    // DSPs driven, 1 to GOVERNOR_DSP_MAX; DSP n has the port Sharc n.
    uint32_t dspCount;
    GovernorDspLines dsps[GOVERNOR_DSP_MAX];
    // Meter numbers 1 to this held per port.
    uint32_t meterCount;
    // The product code in the hardware id built from the stored address,
    // and from the MAC address file on a model-2 unit.
    uint32_t productCode;
    // The product code from the MAC address file on a model-1 unit.
    uint32_t productCodeModel1;
    uint32_t loopPauseUs;
    // Every pause of the daemon goes through it.
    void (*sleep)(unsigned microseconds);
    GovernorLedChip ledChip;
    GovernorI2cFailures i2cFailures;
    // What each DSP link exchange asks the DSP for, in bytes.
    uint32_t dspAnswerLength;
    // A DSP link thread's pause while its port is disabled.
    uint32_t dspDisabledPauseUs;
    // A hex dump's chunk is closed once its text holds this many characters.
    uint32_t hexChunkChars = 250;
    GovernorForwarding forwarding = GOVERNOR_FORWARD_REFERENCE;
    // The build's receive entry for every message its ports deliver; none
    // for the reference's.
    void (*receiveEntry)(PortDesc* port, MandolinContext* context) = nullptr;
    // The parameter store's tables; none: the reference build's.
    const GovernorParamTables* params = nullptr;
    GovernorRangeMessages rangeMessages = GOVERNOR_RANGE_TARGET_NAMED;
    GovernorFactoryDefaults factoryDefaults = GOVERNOR_FACTORY_REFERENCE;
    // The dispatcher keeps each message's name line to itself.
    bool quietDispatch = false;
    // The sub-id names the build's name table adds to the reference's.
    const MandolinSubIdName* subIdNames = nullptr;
    size_t subIdNameCount = 0;
    // The microphone sweep's profile; none: the reference build's.
    const MicSweepProfile* micSweep = nullptr;
    // The meter relay's and the health module's numbers; none: the
    // reference build's.
    const GovernorMeterLayout* meters = nullptr;
    const GovernorHealthLayout* health = nullptr;
    // A SET refused for a failing value prints nothing of its own.
    bool quietSetRefusals = false;
    // Whether DSP index i's link is up, for a build that keeps its links'
    // records itself; none: the main loop's.
    bool (*dspLinkUp)(uint32_t dspIndex) = nullptr;
    // How a SET stores a value of a target other than the DSP's; none: the
    // parameter store's own setter.
    int (*storeParameter)(uint32_t target, uint32_t number, uint32_t value) = nullptr;
    // The DSP upgrade's state numbers, names and progress; none: the
    // reference build's.
    const UpsmStateTable* upgradeStates = nullptr;
    // The DSP ports that a DSP image is flashed into: Sharc1 to Sharc n.
    uint32_t upgradeDspPorts = 1;
    // The identification a CMA3000 must give to be taken for one; -1: any
    // answer.
    int32_t cma3000Id = -1;
    GovernorAccelLines accelLines = GOVERNOR_ACCEL_LINES_REFERENCE;
    // A tilt report goes out when either angle moved, not the first alone.
    bool tiltEitherAngle = false;
    // What SET MODEL TYPE does with each model type; none: the reference
    // build's.
    const GovernorModelTypes* modelTypes = nullptr;
    // Where the upgrade installs each file and how long it takes; none: the
    // reference build's.
    const UpmBuildInstalls* upgradeInstalls = nullptr;
};

extern const GovernorVariant GOVERNOR_VARIANT_LOSK;
extern const GovernorParamTables GOVERNOR_PARAMS_LOSK;
// The Mirt line's table, for a governor that stands in for a Mirt loudspeaker.
extern const GovernorParamTables GOVERNOR_PARAMS_MIRT;
extern const GovernorMeterLayout GOVERNOR_METERS_LOSK;
extern const GovernorHealthLayout GOVERNOR_HEALTH_LOSK;

// The running program's build; the reference build's until main chooses.
extern const GovernorVariant* governor_variant;

// The running build's meter and health numbers.
const GovernorMeterLayout* GOVERNOR_Meters(void);
const GovernorHealthLayout* GOVERNOR_Health(void);

// Makes the build the running program's, with the names its messages take.
void GOVERNOR_VariantSet(const GovernorVariant* variant);

// major << 24 | minor << 16 | build, as the software-info answer gives it.
uint32_t GOVERNOR_ApplicationVersion(const GovernorVariant* variant);

// The build's pause of the calling thread.
void sleepMicroseconds(unsigned microseconds);
