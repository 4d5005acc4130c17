/*
 * Adds the identity, Dante, GPIO, power and digital routing entries, each only if its name is not
 * in the table yet. An entry from an earlier group therefore keeps its value, kind and range, and
 * a repeated call changes nothing. The order of the calls decides which definition of a shared
 * name holds.
 */
#include "sim/haverstrand/SimHvParameterTable.h"

namespace sim {

void SimHvParameterTable::addSettingsPageParameters()
{
    // Other panels may bind some of these too: each is added once.
    const auto token = [this](const QString& name, const QString& value, const QStringList& tokens) {
        if (!find(name))
            addToken(name, value, tokens);
    };
    const auto number = [this](const QString& name, double value, double minimum, double maximum) {
        if (!find(name))
            addNumber(name, value, minimum, maximum);
    };
    // The identity and the Dante interface, read by the information panels; the serial
    // number, the Dante MAC and the device name stand in the table already.
    const struct
    {
        const char* name;
        const char* value;
    } texts[] = {
        {"SYSTEM.DEVICE.VENDOR_NAME", "Haverstrand"},
        {"SYSTEM.DEVICE.MODEL_NAME", "KVQ7113"},
        {"SYSTEM.DEVICE.SERIAL", "2226000001"},
        {"SYSTEM.DEVICE.FIRMWARE", "1.4.2"},
        {"SYSTEM.DEVICE.MAC", "00:1D:C1:00:00:01"},
        {"SYSTEM.DEVICE.WIFI_MAC", "00:1D:C1:00:00:02"},
        {"SYSTEM.DANTE.DEVICE_NAME", "stage-left-dante"},
        {"SYSTEM.DANTE.MAC", "00:1D:C1:0A:0B:0C"},
        {"SYSTEM.DANTE.IP", "127.0.0.1"},
        {"SYSTEM.DANTE.FIRMWARE_VERSION", "4.2.1"},
        {"SYSTEM.DANTE.SOFTWARE_VERSION", "4.1.0"},
        {"SETUP.SYSTEM.DEVICE_NAME", "Stage left"},
        {"SETUP.SYSTEM.VENUE_NAME", "Demo Hall"},
        {"SETUP.SYSTEM.CUSTOMER_NAME", "Demo Customer"},
        {"SETUP.SYSTEM.ASSET_TAG", "A-0001"},
        {"SETUP.SYSTEM.INSTALLER_NAME", "Demo Installer"},
        {"SETUP.SYSTEM.CONTACT_INFO", "installer@example.org"},
        {"SETUP.SYSTEM.INSTALL_DATE", "2026-12-01"},
        {"SETUP.SYSTEM.INSTALL_NOTES", "Rack 2, top unit."},
    };
    // Where the constructor has entered a name, such as the serial number, its value stands and
    // the one in the array is passed over.
    for (const auto& text : texts)
        if (!find(QLatin1String(text.name)))
            addText(QLatin1String(text.name), QLatin1String(text.value));
    token(QStringLiteral("SYSTEM.DANTE.CLOCK_STATE"), QStringLiteral("LEADER"),
             {QStringLiteral("LEADER"), QStringLiteral("FOLLOWER"), QStringLiteral("UNLOCKED")});
    token(QStringLiteral("SYSTEM.DANTE.MUTE_STATE"), QStringLiteral("NOT_MUTED"),
             {QStringLiteral("NOT_MUTED"), QStringLiteral("MUTED")});
    // Switches are numbers, as the amplifier reports them.
    number(QStringLiteral("SYSTEM.DANTE.AES67_ENABLED"), 1.0, 0.0, 1.0);
    // Only the limits are enforced, not a list of rates: 192000 is stored as 96000, but 50000
    // stays as it is.
    number(QStringLiteral("SYSTEM.DANTE.SAMPLE_RATE"), 48000.0, 44100.0, 96000.0);
    number(QStringLiteral("SYSTEM.DANTE.LINK_SPEED"), 1000.0, 10.0, 1000.0);
    number(QStringLiteral("SETUP.SYSTEM.LOCATING"), 0.0, 0.0, 1.0);

    const QStringList volume{QStringLiteral("VOLUME_CONTROL"), QStringLiteral("OFF")};
    // Each pin has its own list of functions. This one has no VOLUME_CONTROL, so setting that here
    // gives badValue and leaves the pin as it was.
    token(QStringLiteral("SETUP.GPIO.PIN2"), QStringLiteral("OFF"),
             {QStringLiteral("OFF"), QStringLiteral("STANDBY_NO"), QStringLiteral("STANDBY_NC"), QStringLiteral("MUTE_NO"),
              QStringLiteral("MUTE_NC")});
    // The zone page's group enters pins 4 to 7 as numbers if they are absent, so whichever group
    // is added first decides whether set expects a word or a number for them.
    token(QStringLiteral("SETUP.GPIO.PIN4"), volume.first(), volume);
    token(QStringLiteral("SETUP.GPIO.PIN5"), volume.first(), volume);
    token(QStringLiteral("SETUP.GPIO.PIN6"), QStringLiteral("TRIGGER_12V_IN"),
             {QStringLiteral("TRIGGER_12V_IN"), QStringLiteral("VOLUME_CONTROL"), QStringLiteral("OFF")});
    token(QStringLiteral("SETUP.GPIO.PIN7"), QStringLiteral("TRIGGER_12V_OUT"),
             {QStringLiteral("TRIGGER_12V_OUT"), QStringLiteral("VOLUME_CONTROL"), QStringLiteral("OFF")});
    // With a single token in the list, the pin can be read but not changed to anything else.
    token(QStringLiteral("SETUP.GPIO.PIN8"), QStringLiteral("VCC_3V3"), {QStringLiteral("VCC_3V3")});

    token(QStringLiteral("SETUP.POWER.POWER_ON"), QStringLiteral("AUDIO"),
             {QStringLiteral("AUDIO_ECO"), QStringLiteral("AUDIO"), QStringLiteral("AUDIO_DSP"),
              QStringLiteral("TRIGGER_ECO"), QStringLiteral("TRIGGER"), QStringLiteral("NETWORK")});
    // On the sliders' steps: 5 minutes and 1 minute.
    number(QStringLiteral("SETUP.POWER.STANDBY_TIME"), 300.0, 0.0, 3600.0);
    // Both times are in seconds: standby may be set up to an hour, this one up to ten minutes.
    number(QStringLiteral("SETUP.POWER.MUTE_TIME"), 60.0, 0.0, 600.0);

    // The digital outputs' routing, each playing the first analogue input within the
    // gain slider's range, and the inputs they list as sources.
    for (const char* input : {"IN-200", "IN-201", "IN-300", "IN-301"}) {
        const QString channel = QLatin1String(input);
        // The title strips' group may have added IN-200 already; the other three start with their
        // own channel name as the text.
        if (!find(channel + QLatin1String(".NAME")))
            addText(channel + QLatin1String(".NAME"), channel);
        number(channel + QLatin1String(".STEREO"), 0.0, 0.0, 1.0);
    }
    const QStringList sides{QStringLiteral("L"), QStringLiteral("R"), QStringLiteral("M")};
    for (const char* output : {"ROUT-200", "ROUT-201", "ROUT-300", "ROUT-301"}) {
        const QString channel = QLatin1String(output);
        // The source is the number from the input's name, so 100 stands for IN-100. Any number up
        // to 599 is accepted, whether or not the table has such an input.
        number(channel + QLatin1String(".SRC"), 100.0, 0.0, 599.0);
        token(channel + QLatin1String(".SRC_CHANNEL"), sides.first(), sides);
        // This range differs from that of the OUT channels: a gain of 20 is kept here but cut to
        // 12 there.
        number(channel + QLatin1String(".GAIN"), 0.0, -40.0, 20.0);
    }
}

} // namespace sim
