/*
 * Tests how an array's air-loss EQ and throw are computed and written to its cabinets. The fixture
 * rebuilds a small product library for each test, and fill() makes an array with a fixed hang
 * point and coverage, so that the expected distances can be worked out by hand. The tests then
 * call computeAirLossOptimisation() and read back the speaker parameters, the local distance value
 * and the log lines. The last test goes the long way, from the document through the installed
 * optimiser.
 */
#include "devices/kestor/KestorAirLossOptimisation.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/HangMode.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "model/Venue.h"
#include "network/services/NetworkLogWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zok {
namespace {

// The device and air-loss parameters the optimisation writes; the "Q" variant has
// no air-loss switch.
QString parameterXml(bool withEnable)
{
    // The defaults matter to the tests: the corner frequency starts at 100000, the value it also
    // has with the EQ off, and array_was_optimized starts at 1, so that a false read later is
    // known to have been written.
    return QStringLiteral("<r><Device>"
                          "<Segment name='device'><Param name='active_throw' default='0' min='0' max='9'/>"
                          "<Param name='array_was_optimized' format='bool' default='1'/></Segment>"
                          "<Segment name='airloss'>%1"
                          "<Param name='eq_freq' format='float' default='100000' min='0' max='100000'/>"
                          "</Segment></Device></r>")
        .arg(withEnable ? QStringLiteral("<Param name='eq_enable' format='bool' default='0'/>") : QString());
}

// A product of the DMV line, height in millimetres.
void addProduct(const char* ident, float height, bool subwoofer, bool withEnable = true)
{
    ZokDefinitionFile product;
    product.ident = QLatin1String(ident);
    product.display_name = product.ident;
    product.acousticData = std::make_unique<AcousticData>();
    product.acousticData->type = subwoofer ? AcousticType::Subwoofer : AcousticType::None;
    OperatingMode mode;
    mode.name = QStringLiteral("Std");
    product.acousticData->operatingModes.append(mode);
    product.networkData = std::make_unique<NetworkData>();
    product.networkData->loudspeakerParameters.read(parameterXml(withEnable));
    product.geometricData = std::make_unique<GeometricData>();
    // The three low bits of i choose the signs of x, y and z, which gives the eight corners of a
    // box centred on the origin. For i = 5 the corner is (500, -200, height / 2).
    for (int i = 0; i < 8; ++i)
        product.geometricData->corners.append(Point3D(i & 1 ? 500.0f : -500.0f, i & 2 ? 200.0f : -200.0f,
                                                      i & 4 ? height / 2.0f : -height / 2.0f));
    product.connectionData = std::make_unique<ConnectionData>();
    // The list includes "GONE", which addProducts() does not define. One test adds that product
    // later and needs the connection to be there already.
    for (const char* below : {"DMV340L", "DMV330L", "DMQ320L", "DMW12", "DMVS18", "GONE"}) {
        ConnectionItem item;
        item.item = QLatin1String(below);
        item.top_down = true;
        item.ground_up = true;
        product.connectionData->splays[item.item].push_back(item);
    }
    // The flown mode comes first and the stack second. The test of a ground stack chooses the
    // second by its name.
    HangMode flown;
    flown.name = QStringLiteral("hang");
    HangMode stack;
    stack.name = QStringLiteral("stack");
    stack.buildup = true;
    product.hangModes = {flown, stack};
    DefinitionLibrary::instance()->addDefinition(product);
}

void addProducts()
{
    addProduct("DMV340L", 400.0f, false);
    addProduct("DMV330L", 400.0f, false);
    addProduct("DMQ320L", 300.0f, false, false);
    addProduct("DMW12", 500.0f, false);
    addProduct("DMVS18", 600.0f, true);
}

float localFloat(const Speaker& speaker, const QString& name)
{
    return speaker.parameters()->localValue(name).toFloat();
}

// An unknown name is reported as a failure and an empty parameter is returned, so the caller's
// comparison still runs.
Param parameterOf(const Speaker& speaker, const char* name)
{
    Param param;
    EXPECT_TRUE(speaker.speakerParameterByName(QLatin1String(name), param)) << name;
    return param;
}

// The corner frequency as the formula gives it, in double precision.
double referenceFrequency(double t, double hr, double r)
{
    // A distance below 1 cm gets a fixed large value, which also avoids dividing by zero.
    const double D = r < 0.01 ? 1e8 : 900.0 / r;
    const double T = t + 273.15;
    const double hm = hr * std::pow(10.0, 4.6151 - 6.8346 * std::pow(273.16 / T, 1.261));
    const double fO = 24.0 + 40400.0 * hm * (0.02 + hm) / (0.391 + hm);
    const double c = 1.6e-8 * std::sqrt(T / 293.15);
    const double k = 11.07975 * std::exp(-2239.1 / T);
    const double b = k * fO + c * fO * fO - D;
    // Solves c f² + k fO f² / (fO² + f²) = D for f. Multiplied out with x = f² this is c x² + b x
    // - D fO² = 0, and since c and D are positive just one root is positive: the one taken here.
    // The square root of x is the frequency, held to 100000 at most.
    const double x = (std::sqrt(b * b + 4.0 * c * D * fO * fO) - b) / (2.0 * c);
    return std::min(std::sqrt(x), 100000.0);
}

// The settings and the definition library are shared instances, so they are dropped before and
// after each test. Otherwise a setting such as "internal", or a product added by one test, would
// still be there in the next.
class KestorAirLoss : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkspaceSettings::deleteInstance();
        DefinitionLibrary::deleteInstance();
        // The products go in after the old library has been deleted, since they are added to the
        // current instance.
        addProducts();
    }

    void TearDown() override
    {
        DefinitionLibrary::deleteInstance();
        WorkspaceSettings::deleteInstance();
    }

    // An array of the products, each bound unless named in lower case, covering
    // 10 m to 40 m from a hang point 8 m up.
    static void fill(LineArray& array, std::initializer_list<const char*> products)
    {
        // Counts the bound cabinets alone, so their ids and names run on without gaps past unbound
        // ones.
        int bound = 0;
        for (const char* product : products) {
            const QString ident = QString::fromLatin1(product).toUpper();
            ASSERT_TRUE(array.addItemForProduct(ident, -1, false, false)) << product;
            // A name in lower case differs from its upper-case form and stays unbound: "dmw12"
            // places a DMW12 without a device. The subwoofer stays unbound however it is written.
            if (ident == QLatin1String(product) && ident != QLatin1String("DMVS18")) {
                ++bound;
                array.items().back()->networkDevice()->setDevice("id-" + std::to_string(bound),
                                                                 "Speaker-" + std::to_string(bound));
            }
        }
        // Lengths are in millimetres here, while the distances that the tests expect are in
        // metres.
        array.setHangPoint(Point3D(0.0f, 0.0f, 8000.0f));
        array.setCoverageStart(10000.0f, true);
        array.setCoverageEnd(40000.0f, true);
    }

    static Speaker& speakerAt(LineArray& array, int index) { return *array.items()[size_t(index)]->speaker(); }
};

TEST_F(KestorAirLoss, EachCabinetAimsAtItsShareOfTheCoverageFromTheFarEndDown)
{
    WorkspaceSettings::instance()->settings->setValue("internal", true);
    NetworkLogWindow window;
    LineArray array;
    fill(array, {"DMV340L", "DMV340L", "DMV340L", "DMV340L"});
    // Takes out whatever filling the array logged, so that lines[0] below is the first line of the
    // optimisation.
    window.takeLines();
    ASSERT_TRUE(computeAirLossOptimisation(&array, AirLossEqOn, ThrowUntouched));
    QStringList lines;
    for (const NetworkLogWindow::Line& line : window.takeLines())
        lines << line.text;
    ASSERT_GE(lines.size(), 4);
    // 7.8 m is the hang point at 8 m less half of the first cabinet's 0.4 m height.
    EXPECT_EQ(lines[0], QStringLiteral("    airloss dist = %1m").arg(double(std::hypot(40.0f, 7.8f)), 0, 'g'));
    EXPECT_EQ(lines[1], "    temp=22C  humidity=50%");
    EXPECT_TRUE(lines[2].startsWith("    ePID_AIRLOSS_EQ_FREQ = ")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "    ePID_AIRLOSS_EQ_ENABLE = 1");
    // Four cabinets divide the 30 m of coverage into three steps of 10 m, the top one aiming at 40
    // m. The height is taken at the middle of each cabinet. Cabinet 1 has h = 30 and v = 8 - 0.4 -
    // 0.2 = 7.4, a distance of about 30.9 m.
    for (int i = 0; i < 4; ++i) {
        const float h = 40.0f - 10.0f * float(i);
        const float v = 8.0f - 0.4f * float(i) - 0.2f;
        const float distance = std::sqrt(h * h + v * v);
        const Speaker& speaker = speakerAt(array, i);
        EXPECT_NEAR(localFloat(speaker, SpeakerParameters::airLossDistanceName), distance, 1e-3f) << i;
        // The array is in no model here, and the expected climate is 22 degrees and 50 % humidity,
        // as the log line says.
        EXPECT_FLOAT_EQ(parameterOf(speaker, "ePID_AIRLOSS_EQ_FREQ").toFloat(), airLossEqFrequency(22.0f, 50.0f, distance));
        EXPECT_TRUE(parameterOf(speaker, "ePID_AIRLOSS_EQ_ENABLE").toBool());
    }

    LineArray single;
    fill(single, {"DMV340L"});
    ASSERT_TRUE(computeAirLossOptimisation(&single, AirLossEqOn, ThrowUntouched));
    // A single cabinet has no step to take and aims at the middle of the coverage, (10 + 40) / 2 =
    // 25 m.
    EXPECT_NEAR(localFloat(speakerAt(single, 0), SpeakerParameters::airLossDistanceName), std::hypot(25.0f, 7.8f), 1e-3f);
}

TEST_F(KestorAirLoss, AStackCountsFromItsBaseAndSubwoofersTakeAPlaceButNoValues)
{
    LineArray stack;
    fill(stack, {"DMVS18", "DMV340L", "DMV340L"});
    stack.firstItem()->hangStyle()->setStyle(QStringLiteral("stack"));
    ASSERT_TRUE(stack.isGroundStacked());
    ASSERT_TRUE(computeAirLossOptimisation(&stack, AirLossEqOn, ThrowUntouched));
    // Total 1.4 m; the last cabinet sits at the base, position 1, aiming farthest.
    const struct
    {
        int index;
        float h;
        float v;
    } cabinets[] = {{2, 40.0f, 1.4f - 0.0f - 0.2f}, {1, 25.0f, 1.4f - 0.4f - 0.2f}};
    for (const auto& c : cabinets)
        EXPECT_NEAR(localFloat(speakerAt(stack, c.index), SpeakerParameters::airLossDistanceName), std::hypot(c.h, c.v),
                    1e-3f)
            << c.index;
    // An invalid value means that the distance was not written at all, which differs from the 0
    // written when the EQ is off.
    EXPECT_FALSE(speakerAt(stack, 0).parameters()->localValue(SpeakerParameters::airLossDistanceName).isValid());
}

TEST_F(KestorAirLoss, TheThrowFollowsTheBoundCabinetsOfEachModel)
{
    // The same count can give another throw on another model: three devices give 1 for DMV340L but
    // 0 for DMQ320L.
    const struct
    {
        const char* model;
        int devices;
        int throwValue;
    } cases[] = {{"DMV330L", 5, 2}, {"DMV330L", 8, 3}, {"DMV330L", 1, 0}, {"DMQ320L", 7, 2},
                 {"DMV340L", 3, 1}, {"DMV340L", 6, 3}, {"DMQ320L", 3, 0}, {"DMQ320L", 12, 3}};
    for (const auto& c : cases) {
        KestorCabinetRecord record;
        record.productName = QLatin1String(c.model);
        int value = -1;
        EXPECT_TRUE(ComputeAutoOptimize(record, c.devices, &value));
        EXPECT_EQ(value, c.throwValue) << c.model << " " << c.devices;
    }

    WorkspaceSettings::instance()->settings->setValue("internal", true);
    NetworkLogWindow window;
    LineArray array;
    // The DMW12 is bound but has no throw rule. Its neighbours still get their throw, while it
    // keeps the default 0 and causes the warning checked below. The expected 2 is more than the 1
    // listed above for three DMV340L.
    fill(array, {"DMV340L", "DMV340L", "DMW12", "DMV340L"});
    ASSERT_TRUE(computeAirLossOptimisation(&array, AirLossEqUntouched, 3));
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(parameterOf(speakerAt(array, i), "ePID_DEVICE_ACTIVE_THROW").toInt(), 2) << i;
        EXPECT_FALSE(parameterOf(speakerAt(array, i), "ePID_DEVICE_ARRAY_WAS_OPTIMIZED").toBool());
    }
    EXPECT_EQ(parameterOf(speakerAt(array, 2), "ePID_DEVICE_ACTIVE_THROW").toInt(), 0);
    QStringList lines;
    for (const NetworkLogWindow::Line& line : window.takeLines()) {
        EXPECT_EQ(line.kind, 0);
        lines << line.text;
    }
    EXPECT_TRUE(lines.contains("WARNING:  calling ComputeAutoOptimize on unsupported speaker DMW12 !")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("    ePID_DEVICE_ACTIVE_THROW = 2"));

    // The single-box mode sets the throw back to 0, replacing the 2 of the run before, and the
    // speaker then reports its throw as not enabled.
    ASSERT_TRUE(computeAirLossOptimisation(&array, AirLossEqUntouched, ThrowSingleBox));
    EXPECT_EQ(parameterOf(speakerAt(array, 0), "ePID_DEVICE_ACTIVE_THROW").toInt(), 0);
    EXPECT_FALSE(speakerAt(array, 0).isThrowEnabled());
}

TEST_F(KestorAirLoss, TheCornerFrequencyFollowsTheFormulaInSinglePrecision)
{
    // Half a centimetre falls under the short-distance case and gives the upper limit exactly.
    EXPECT_EQ(airLossEqFrequency(20.0f, 50.0f, 0.005f), 100000.0f);
    for (const float distance : {10.0f, 25.0f, 50.0f})
        EXPECT_NEAR(airLossEqFrequency(20.0f, 50.0f, distance), referenceFrequency(20.0, 50.0, distance), 1.0) << distance;
    // Fixed numbers stand beside the reference formula, so a change made to both formulas alike
    // would still be noticed. The frequency falls with distance, from about 29164 at 10 m to 10816
    // at 50 m.
    EXPECT_NEAR(airLossEqFrequency(20.0f, 50.0f, 10.0f), 29164.0f, 2.0f);
    EXPECT_NEAR(airLossEqFrequency(20.0f, 50.0f, 50.0f), 10816.0f, 2.0f);
}

TEST_F(KestorAirLoss, EqModesSwitchKeepOrSkipTheEq)
{
    LineArray array;
    fill(array, {"DMV340L", "DMV340L"});
    // Switching the EQ off also resets what it left behind: the frequency goes to its upper limit
    // and the distance to 0.
    ASSERT_TRUE(computeAirLossOptimisation(&array, AirLossEqOff, ThrowUntouched));
    EXPECT_EQ(parameterOf(speakerAt(array, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat(), 100000.0f);
    EXPECT_EQ(localFloat(speakerAt(array, 0), SpeakerParameters::airLossDistanceName), 0.0f);
    EXPECT_FALSE(parameterOf(speakerAt(array, 0), "ePID_AIRLOSS_EQ_ENABLE").toBool());

    // Each cabinet keeps its own switch.
    speakerAt(array, 1).setSpeakerParameterByName("ePID_AIRLOSS_EQ_ENABLE", boolParameter(true));
    // Cabinet 0 is still off from the run above and gets 100000, while cabinet 1 was just switched
    // on and gets a computed frequency below that.
    ASSERT_TRUE(computeAirLossOptimisation(&array, AirLossEqKeepEnable, ThrowUntouched));
    EXPECT_EQ(parameterOf(speakerAt(array, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat(), 100000.0f);
    EXPECT_LT(parameterOf(speakerAt(array, 1), "ePID_AIRLOSS_EQ_FREQ").toFloat(), 100000.0f);
    EXPECT_TRUE(parameterOf(speakerAt(array, 1), "ePID_AIRLOSS_EQ_ENABLE").toBool());

    // A cabinet without the switch is skipped when its switch is to be kept.
    LineArray noSwitch;
    fill(noSwitch, {"DMQ320L"});
    const float before = parameterOf(speakerAt(noSwitch, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat();
    ASSERT_TRUE(computeAirLossOptimisation(&noSwitch, AirLossEqKeepEnable, ThrowUntouched));
    EXPECT_EQ(parameterOf(speakerAt(noSwitch, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat(), before);
}

TEST_F(KestorAirLoss, ArraysItCannotServeAreLeftAsTheyAre)
{
    // DMW12 alone gives the optimisation nothing to serve, so it answers false and writes no
    // switch.
    LineArray other;
    fill(other, {"DMW12", "DMW12"});
    EXPECT_FALSE(computeAirLossOptimisation(&other, AirLossEqOn, 3));
    EXPECT_FALSE(parameterOf(speakerAt(other, 0), "ePID_AIRLOSS_EQ_ENABLE").toBool());

    // One unbound cabinet is enough to refuse the whole array. The first cabinet is bound and of a
    // served model, yet it too must stay without a switch or distance.
    LineArray unbound;
    fill(unbound, {"DMV340L", "dmw12"});
    EXPECT_FALSE(computeAirLossOptimisation(&unbound, AirLossEqOn, 3));
    EXPECT_FALSE(parameterOf(speakerAt(unbound, 0), "ePID_AIRLOSS_EQ_ENABLE").toBool());
    EXPECT_FALSE(speakerAt(unbound, 0).parameters()->localValue(SpeakerParameters::airLossDistanceName).isValid());

    // A product that left the library.
    addProduct("GONE", 400.0f, false);
    LineArray missing;
    fill(missing, {"DMV340L", "GONE"});
    DefinitionLibrary::deleteInstance();
    addProducts();
    EXPECT_FALSE(computeAirLossOptimisation(&missing, AirLossEqOn, 3));

    EXPECT_FALSE(computeAirLossOptimisation(nullptr, AirLossEqOn, 3));
}

TEST_F(KestorAirLoss, ClimateThatIsNoNumberLeavesTheFrequencyAsItWas)
{
    Model model;
    auto* array = new LineArray();
    model.addArray(array);
    fill(*array, {"DMV340L"});
    // Not a number spreads through the formula, so no usable frequency comes out. The run still
    // answers true, and the cabinet keeps the frequency it had.
    model.venue()->setTemperature(std::nanf(""));
    const float before = parameterOf(speakerAt(*array, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat();
    EXPECT_TRUE(computeAirLossOptimisation(array, AirLossEqOn, ThrowUntouched));
    EXPECT_EQ(parameterOf(speakerAt(*array, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat(), before);
}

TEST_F(KestorAirLoss, TheDocumentReachesTheInstalledOptimiser)
{
    // Declared before the model, so that it is destroyed after it and outlives the document that
    // may call it.
    KestorAirLossOptimiserImpl optimiser;
    KestorAirLossOptimiser::install(&optimiser);
    Model model;
    model.venue()->setTemperature(20.0f);
    model.venue()->setHumidity(50.0f);
    auto* array = new LineArray();
    model.addArray(array);
    fill(*array, {"DMV340L", "DMV340L"});
    // Both switches are turned on by hand, because the design update below decides by the majority
    // of the cabinets.
    for (int i = 0; i < 2; ++i)
        speakerAt(*array, i).setSpeakerParameterByName("ePID_AIRLOSS_EQ_ENABLE", boolParameter(true));

    // A design update: most cabinets have the EQ on.
    array->updateAirlossEq();
    const float distance = localFloat(speakerAt(*array, 0), SpeakerParameters::airLossDistanceName);
    // With the EQ off the distance would be 0, so a positive one proves that the update computed
    // the EQ.
    ASSERT_GT(distance, 0.0f);
    EXPECT_FLOAT_EQ(parameterOf(speakerAt(*array, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat(),
                    airLossEqFrequency(20.0f, 50.0f, distance));

    // A changed climate must reach the cabinets through the venue's notification alone; the test
    // does not ask the array to update again. The distance is read anew, and the expected
    // frequency uses 35 degrees in place of 20.
    model.venue()->setTemperature(35.0f);
    model.venue()->notifyChanged(false, true);
    const float moved = localFloat(speakerAt(*array, 0), SpeakerParameters::airLossDistanceName);
    EXPECT_FLOAT_EQ(parameterOf(speakerAt(*array, 0), "ePID_AIRLOSS_EQ_FREQ").toFloat(),
                    airLossEqFrequency(35.0f, 50.0f, moved));
    // The installed pointer is global and the optimiser is a local object, so it is removed before
    // the test ends and the pointer would dangle.
    KestorAirLossOptimiser::install(nullptr);
}

} // namespace
} // namespace zok
