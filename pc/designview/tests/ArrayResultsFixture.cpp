/*
 * Builds the scene the array result tests run in: a zipped definition package, five products with
 * different abilities, a window with a health light and a counter of node notices. SetUp writes
 * the package, registers the products that point at it, then makes the window and attaches light,
 * model and listener. addArray fills an array from product names and clears the counts, so a test
 * sees the notices it causes itself. TearDown undoes the listener before the base class cleans up.
 */
#include "ArrayResultsFixture.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "model/Speaker.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zok::testing {

namespace {

// "main" and "Main" differ in case alone and have different gain limits, -10 to 10 against -20 to
// 20, so a lookup that ignores case shows up in the clamped values. The bool defaults are spelled
// TRUE, no, 0, 1 and true to cover the forms the reader must take.
const char* const parameterXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<LoudspeakerDefinitions><DorsimDevice version="1" architecture="governor" product="Steer"/>
<Device type="speaker">
<Segment name="main"><Param name="gain" format="float" default="0" min="-10" max="10"/></Segment>
<Segment name="Main">
<Param name="mute" format="bool" default="TRUE" min="false" max="true"/>
<Param name="gain" format="float" default="1" min="-20" max="20"/>
<Param name="mode" format="unsigned" default="1" min="0" max="5"/>
<Param name="count" format="int" default="2" min="0" max="100"/>
<Param name="off" format="bool" default="no"/>
<Param name="zero" format="bool" default="0"/>
<Param name="one" format="bool" default="1"/>
<Param name="yes" format="bool" default="true"/>
</Segment>
<Segment name="Other"><Param name="level" format="float" default="0" min="-5" max="5"/></Segment>
<Segment name="Snapshot"><Param name="output7_gain" format="float" default="0" min="-60" max="20"/></Segment>
</Device></LoudspeakerDefinitions>
)";

OperatingMode operatingMode(const char* name, const char* textSettings)
{
    OperatingMode mode;
    mode.name = QLatin1String(name);
    mode.text_settings = QLatin1String(textSettings);
    return mode;
}

} // namespace

CellInfo cell(int speaker, double aim)
{
    CellInfo record;
    record.tagAddress = speaker;
    record.aimAngle = aim;
    return record;
}

void ArrayResultsTest::SetUp()
{
    DesignViewTest::SetUp();
    packagePath = folder.filePath(QStringLiteral("steer.zokdf"));
    writePackage("");
    // Without parameters the network data still exists but stays empty. A product that only stacks
    // skips the hang mode; the stack mode is added for all five.
    const auto product = [this](const char* ident, bool steerable, bool subwoofer, bool parameters, bool stackOnly) {
        ZokDefinitionFile definition;
        definition.ident = QLatin1String(ident);
        definition.package = packagePath;
        definition.acousticData = std::make_unique<AcousticData>();
        definition.acousticData->steerable = steerable;
        definition.acousticData->type = subwoofer ? AcousticType::Subwoofer : AcousticType::None;
        definition.acousticData->operatingModes = {operatingMode("Main", "main.txt"), operatingMode("Plain", "")};
        definition.networkData = std::make_unique<NetworkData>();
        if (parameters)
            EXPECT_TRUE(definition.networkData->loudspeakerParameters.read(QString::fromUtf8(parameterXml)));
        definition.connectionData = std::make_unique<ConnectionData>();
        // The entries cover all five names, the product's own included, so an array may put any of
        // them below any other.
        for (const char* below : {"STEER", "STEERSUB", "Losk", "PLAIN", "BARE"})
            definition.connectionData->splays[QLatin1String(below)].push_back(splay(below, 0.0, 0, Both));
        if (!stackOnly)
            definition.hangModes.append(mode("hang", false));
        definition.hangModes.append(mode("stack", true));
        DefinitionLibrary::instance()->addDefinition(definition);
    };
    product("STEER", true, false, true, false);
    product("STEERSUB", true, true, true, false);
    product("Losk", true, false, true, true);
    product("PLAIN", false, false, true, false);
    product("BARE", true, false, false, false);

    makeWindow();
    // The window is the light's QWidget parent and deletes it.
    light = new HealthLight(window.get());
    view->setHealthIndicator(light);
    window->setModel(model.get());
    model->addListener(&notices);
}

void ArrayResultsTest::TearDown()
{
    model->removeListener(&notices);
    DesignViewTest::TearDown();
}

void ArrayResultsTest::writePackage(const std::string& textSettings)
{
    // The zip is built anew at the path the products already hold, so a test can change main.txt
    // after SetUp without registering anything again.
    zipkit::testing::writeFile(QDir::toNativeSeparators(packagePath).toStdString(),
                               zipkit::testing::buildZip({{"definition.xml", "<zokdf/>"}, {"main.txt", textSettings}}));
}

LineArray* ArrayResultsTest::addArray(std::initializer_list<const char*> products)
{
    auto* array = new LineArray();
    fill(*array, products);
    model->addArray(array);
    for (LineArrayItem* item : array->items())
        if (Speaker* speaker = item->speaker())
            speaker->setOperatingMode(QStringLiteral("Main"), false);
    // Events queued by the insertion run before the counts are cleared; in the other order their
    // notices would be counted against the test.
    runEventLoopFor(0);
    notices.counts.clear();
    return array;
}

} // namespace zok::testing
