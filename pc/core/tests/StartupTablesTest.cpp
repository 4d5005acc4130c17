#include "core/StartupTables.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace zok;

// The ASCII name of a packed model id, or an empty text when the id is not a name
// followed only by zero bytes.
QString unpackModelName(std::uint64_t id)
{
    QByteArray name;
    bool ended = false;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const char byte = static_cast<char>((id >> shift) & 0xff);
        if (byte == 0) {
            ended = true;
        } else if (ended || byte < 0x21 || byte > 0x7e) {
            return QString();
        } else {
            name.append(byte);
        }
    }
    return QString::fromLatin1(name);
}

TEST(StartupTablesTest, GpioPinsAreInConnectorOrderWithFixedPinsNotConfigurable)
{
    for (std::size_t i = 0; i < haverstrandGpioPins.size(); ++i) {
        const GpioPin& pin = haverstrandGpioPins[i];
        SCOPED_TRACE(pin.pin);
        EXPECT_EQ(pin.pin, int(i) + 1);
        ASSERT_FALSE(pin.options.empty());
        const bool fixed = pin.pin == 1 || pin.pin == 3 || pin.pin == 8;
        for (const GpioPinOption& option : pin.options)
            EXPECT_EQ(option.configurable, !fixed) << option.label.toStdString();
        if (fixed) {
            EXPECT_EQ(pin.options.size(), 1u);
        }
        if (pin.pin == 1 || pin.pin == 3) {
            EXPECT_FALSE(pin.parameterPath.has_value());
            EXPECT_TRUE(pin.options.front().value.isEmpty());
        } else {
            EXPECT_EQ(pin.parameterPath, QStringLiteral("SETUP.GPIO.PIN%1").arg(pin.pin));
        }
    }
    EXPECT_EQ(haverstrandGpioPins[7].options.front().value, "VCC_3V3");
}

TEST(StartupTablesTest, GpioDefaultIsTheFirstOptionOfEachConfigurablePin)
{
    for (const GpioPin& pin : haverstrandGpioPins) {
        if (!pin.options.front().configurable)
            continue;
        SCOPED_TRACE(pin.pin);
        for (std::size_t i = 0; i < pin.options.size(); ++i)
            EXPECT_EQ(pin.options[i].help.endsWith(QLatin1String("(Default).")), i == 0);
    }
}

TEST(StartupTablesTest, GpioPinFiveOffersExactlyWhatPinFourOffers)
{
    const GpioPin& four = haverstrandGpioPins[3];
    const GpioPin& five = haverstrandGpioPins[4];
    ASSERT_EQ(five.options.size(), four.options.size());
    for (std::size_t i = 0; i < four.options.size(); ++i) {
        EXPECT_EQ(five.options[i].configurable, four.options[i].configurable);
        EXPECT_EQ(five.options[i].value, four.options[i].value);
        EXPECT_EQ(five.options[i].label, four.options[i].label);
        EXPECT_EQ(five.options[i].help, four.options[i].help);
    }
    EXPECT_EQ(four.options.front().value, "VOLUME_CONTROL");
}

TEST(StartupTablesTest, GpioPinsFourToSevenCanBeSwitchedOffLast)
{
    for (std::size_t i = 3; i < 7; ++i) {
        const GpioPinOption& last = haverstrandGpioPins[i].options.back();
        EXPECT_EQ(last.value, "OFF") << haverstrandGpioPins[i].pin;
        EXPECT_EQ(last.label, "Off");
        EXPECT_EQ(last.help, "Pin has no functionality.");
    }
}

TEST(StartupTablesTest, GpioPinTwoOffersItsFiveFunctionsInOrder)
{
    const std::vector<GpioPinOption>& options = haverstrandGpioPins[1].options;
    const QStringList expected = {"OFF", "STANDBY_NO", "STANDBY_NC", "MUTE_NO", "MUTE_NC"};
    ASSERT_EQ(options.size(), std::size_t(expected.size()));
    for (std::size_t i = 0; i < options.size(); ++i)
        EXPECT_EQ(options[i].value, expected[int(i)]);
}

TEST(StartupTablesTest, TarixTablesEndWithTheirMarkerAndHoldItOnlyThere)
{
    QSet<QString> typeNames;
    for (std::size_t i = 0; i + 1 < tarixObjectTypeNames.size(); ++i) {
        EXPECT_FALSE(tarixObjectTypeNames[i].name.isEmpty()) << i;
        EXPECT_GT(tarixObjectTypeNames[i].type, 0) << i;
        typeNames.insert(tarixObjectTypeNames[i].name);
    }
    EXPECT_EQ(typeNames.size(), int(tarixObjectTypeNames.size()) - 1);
    EXPECT_TRUE(tarixObjectTypeNames.back().name.isEmpty());
    EXPECT_EQ(tarixObjectTypeNames.back().type, 0);
    EXPECT_EQ(tarixObjectTypeNames.front().name, "Device Manager");
    EXPECT_EQ(tarixObjectTypeNames[5].type, 6);
    EXPECT_EQ(tarixObjectTypeNames[tarixObjectTypeNames.size() - 2].name, "Snapshot");

    for (std::size_t i = 0; i + 1 < tarixUnitNames.size(); ++i) {
        EXPECT_FALSE(tarixUnitNames[i].name.isEmpty()) << i;
        if (i > 0) {
            EXPECT_GT(tarixUnitNames[i].code, tarixUnitNames[i - 1].code) << i;
        }
    }
    EXPECT_EQ(tarixUnitNames.front().code, 0);
    EXPECT_TRUE(tarixUnitNames.back().name.isEmpty());
    EXPECT_EQ(tarixUnitNames.back().code, -1);
    EXPECT_EQ(tarixUnitNames[tarixUnitNames.size() - 2].name, "Blob");
}

TEST(StartupTablesTest, TarixModelsExpectTheirFirmwareVersions)
{
    EXPECT_EQ(tarixModelFirmware[0].firmwareVersion, 1463);
    EXPECT_EQ(tarixModelFirmware[1].firmwareVersion, 1444);
    EXPECT_EQ(tarixModelFirmware[2].firmwareVersion, 1444);
    QSet<int> models;
    for (const TarixModelFirmware& entry : tarixModelFirmware)
        models.insert(entry.modelNumber);
    EXPECT_EQ(models.size(), 3);
}

TEST(StartupTablesTest, ZoomStepsAscendFromTheSmallestToTheLargestAndHoldOne)
{
    EXPECT_TRUE(std::is_sorted(drawingViewerZoomSteps.begin(), drawingViewerZoomSteps.end(), std::less_equal<>()));
    EXPECT_EQ(std::adjacent_find(drawingViewerZoomSteps.begin(), drawingViewerZoomSteps.end()),
              drawingViewerZoomSteps.end());
    EXPECT_FLOAT_EQ(drawingViewerZoomSteps.front(), 0.06f);
    EXPECT_FLOAT_EQ(drawingViewerZoomSteps.back(), 24.0f);
    EXPECT_NE(std::find(drawingViewerZoomSteps.begin(), drawingViewerZoomSteps.end(), 1.0f),
              drawingViewerZoomSteps.end());
}

TEST(StartupTablesTest, ModelIdsPackTheNameBigEndianAndZeroPadded)
{
    static_assert(packModelId("A") == 0x4100000000000000ull);
    static_assert(packModelId("ABCDEFGH") == 0x4142434445464748ull);
    static_assert(packModelId("") == 0);
    EXPECT_EQ(unpackModelName(packModelId("QUELL1")), "QUELL1");
}

TEST(StartupTablesTest, KestorModelIdsAreNamesAndTheXListAppendsXToEach)
{
    QSet<std::uint64_t> ids;
    for (std::size_t i = 0; i < kestorModelIds.size(); ++i) {
        const QString name = unpackModelName(kestorModelIds[i]);
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty()) << i;
        EXPECT_LE(name.size(), 7);
        EXPECT_EQ(unpackModelName(kestorXModelIds[i]), name + QLatin1Char('X'));
        ids.insert(kestorModelIds[i]);
        ids.insert(kestorXModelIds[i]);
    }
    EXPECT_EQ(ids.size(), 30);
}

TEST(StartupTablesTest, QuembraHasOnePresetGroupOfFiveModes)
{
    ASSERT_EQ(quembraSpeakerPresetModes.size(), 1u);
    const auto group = quembraSpeakerPresetModes.find(3);
    ASSERT_NE(group, quembraSpeakerPresetModes.end());
    const std::vector<QuembraSpeakerPresetMode>& modes = group->second;
    ASSERT_EQ(modes.size(), 5u);
    const int channels[] = {1, 1, 1, 2, 4};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(modes[i].mode, int(i));
        EXPECT_EQ(modes[i].channels, channels[i]);
    }
    EXPECT_EQ(modes[2].name, "linearray");
    EXPECT_EQ(modes[4].name, "quadamp");
}

TEST(StartupTablesTest, MdnsAddressesAreTheMulticastGroupsOfBothProtocols)
{
    EXPECT_EQ(mdnsIpv4MulticastAddress.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_TRUE(mdnsIpv4MulticastAddress.isMulticast());
    EXPECT_EQ(mdnsIpv4MulticastAddress.toString(), "224.0.0.251");
    EXPECT_EQ(mdnsIpv6MulticastAddress.protocol(), QAbstractSocket::IPv6Protocol);
    EXPECT_TRUE(mdnsIpv6MulticastAddress.isMulticast());
    EXPECT_EQ(mdnsIpv6MulticastAddress, QHostAddress(QStringLiteral("ff02:0:0:0:0:0:0:fb")));
}

TEST(StartupTablesTest, SpotMeasureColorsAreEightDistinctOpaqueColours)
{
    QSet<QRgb> colours;
    for (const QColor& colour : spotMeasureColors) {
        EXPECT_TRUE(colour.isValid());
        EXPECT_EQ(colour.alpha(), 255);
        colours.insert(colour.rgba());
    }
    EXPECT_EQ(colours.size(), 8);
}

TEST(StartupTablesTest, NamedParameterMapsStartEmptyAndAreSeparate)
{
    EXPECT_TRUE(governorNamedParameterIndex.isEmpty());
    EXPECT_TRUE(kestorNamedParameterIndex.isEmpty());
    governorNamedParameterIndex.insert(QStringLiteral("Gain"), 4);
    EXPECT_TRUE(kestorNamedParameterIndex.isEmpty());
    governorNamedParameterIndex.clear();
}

TEST(StartupTablesTest, NoDanteInputTextIsTheSourceTextWithoutATranslator)
{
    EXPECT_EQ(noDanteInputText, "None (Analog)");
}

TEST(StartupTablesTest, WaitConditionsWakeAThreadWaitingOnThem)
{
    for (QWaitCondition* condition :
         {&governorDeviceSpecificsCondition, &kestorLinkCondition, &quembraRebootGuardCondition}) {
        QMutex mutex;
        bool waiting = false;
        bool woken = false;
        std::thread waiter([&] {
            QMutexLocker lock(&mutex);
            waiting = true;
            woken = condition->wait(&mutex, 10000);
        });
        // The waiter holds the mutex from raising the flag until it waits, so once the
        // flag is seen under the mutex the wake cannot be lost.
        for (;;) {
            QMutexLocker lock(&mutex);
            if (waiting) {
                condition->wakeAll();
                break;
            }
        }
        waiter.join();
        EXPECT_TRUE(woken);
    }
}

} // namespace
