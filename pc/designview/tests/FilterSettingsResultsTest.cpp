/*
 * Sends calculated filter settings to a design view and checks what reaches the binding of each
 * loudspeaker and the light. The settings map an array's index, from 0, to loudspeaker numbers,
 * from 1, and those to named values. Each test builds its arrays first, calls sendFilters and then
 * reads the bindings by parameter id, so the names sent and the ids read meet only through the
 * product's parameter definitions. The light's two fields, ready and calculating, tell whether the
 * pass was taken.
 */
#include "ArrayResultsFixture.h"

#include "session/NameValueText.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zok::testing {
namespace {

using SpeakerValues = std::map<std::string, std::pair<unsigned int, float>>;

const NetworkDanteDevice::ParamMap& settingsOf(const LineArrayItem* item)
{
    return item->networkDevice()->filterSettings();
}

// Which loudspeaker's values an item got: the float gain value the test gave it.
float gainOf(const LineArrayItem* item)
{
    // The gain arrives under id 2. A binding without it gives -99, which no test sends, so a
    // missing gain cannot pass for a set one.
    const auto& settings = settingsOf(item);
    return settings.contains(2) ? settings.value(2).toFloat() : -99.0f;
}

SpeakerValues gain(float value)
{
    // The unsigned half stays 0 while the float half carries the value, so a gain read from the
    // wrong half would show as 0.
    return {{"ePID_MAIN_GAIN", {0u, value}}};
}

// Numbers go to steerable items only: in the hung array items 0, 2 and 3 become loudspeakers 1, 2
// and 3, and the plain one takes no number. In the stack the count runs from the other end, so
// item 0 is loudspeaker 3 and item 2 is loudspeaker 1.
TEST_F(ArrayResultsTest, LoudspeakersAreNumberedWithExcludedOnesAndStacksOfTheLoskLineDownwards)
{
    LineArray* hung = addArray({"STEER", "PLAIN", "STEER", "STEER"});
    hung->itemAt(2)->excluded = true;
    LineArray* losk = addArray({"Losk", "Losk", "Losk"});
    stack(*losk);
    ASSERT_TRUE(losk->hasLoskOrMirtItem());
    // The second array gets nothing for loudspeaker 2. That leaves one binding empty but does not
    // fail the pass: the light still ends up ready.
    sendFilters({{0, {{1, gain(1.0f)}, {2, gain(2.0f)}, {3, gain(3.0f)}}}, {1, {{1, gain(1.0f)}, {3, gain(3.0f)}}}});

    EXPECT_EQ(gainOf(hung->itemAt(0)), 1.0f);
    EXPECT_TRUE(settingsOf(hung->itemAt(1)).isEmpty()) << "not steerable";
    EXPECT_EQ(gainOf(hung->itemAt(2)), 2.0f) << "excluded modules are numbered and set";
    EXPECT_EQ(gainOf(hung->itemAt(3)), 3.0f);
    EXPECT_EQ(gainOf(losk->itemAt(0)), 3.0f) << "the top of the stack is the highest number";
    EXPECT_TRUE(settingsOf(losk->itemAt(1)).isEmpty()) << "no values for loudspeaker 2";
    EXPECT_EQ(gainOf(losk->itemAt(2)), 1.0f);
    EXPECT_EQ(light->ready, 1);
    EXPECT_EQ(light->calculating, 0);
}

TEST_F(ArrayResultsTest, ParametersTakeTheirDefinitionsTypeDefaultAndLimits)
{
    LineArray* array = addArray({"STEER"});
    // Nine names go in and eight ids come out, because ePID_OTHER_LEVEL shares id 1 with the mute.
    // The mute and the off switch carry opposite halves, {0, 1.0} and {1, 0.0}, to show that a
    // switch follows the unsigned half.
    sendFilters({{0,
                  {{1,
                    {{"ePID_MAIN_GAIN", {0u, 25.0f}},
                     {"ePID_MAIN_MUTE", {0u, 1.0f}},
                     {"ePID_MAIN_MODE", {9u, 9.0f}},
                     {"ePID_MAIN_COUNT", {7u, 7.5f}},
                     {"ePID_MAIN_OFF", {1u, 0.0f}},
                     {"ePID_MAIN_ZERO", {0u, 0.0f}},
                     {"ePID_MAIN_ONE", {0u, 0.0f}},
                     {"ePID_MAIN_YES", {0u, 0.0f}},
                     {"ePID_OTHER_LEVEL", {0u, 3.0f}}}}}}});

    const NetworkDanteDevice::ParamMap& settings = settingsOf(array->itemAt(0));
    ASSERT_EQ(settings.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // "Main" lists gain before "main" does in name order, with its wider limits.
    EXPECT_EQ(settings[2].value().kind(), ParamValue::FloatTag);
    // The 25 that was sent is held at 20, the maximum of the chosen definition; the default of 1
    // is kept apart from the value.
    EXPECT_EQ(settings[2].toFloat(), 20.0f);
    EXPECT_EQ(settings[2].defaultAsFloat(), 1.0f);
    // The level shares the mute's id and comes later by name: the mute stays.
    EXPECT_EQ(settings[1].value().kind(), ParamValue::BoolTag);
    EXPECT_FALSE(settings[1].toBool()) << "the float field does not set a switch";
    EXPECT_EQ(settings[3].value().kind(), ParamValue::IntTag) << "unsigned";
    EXPECT_EQ(settings[3].toInt(), 5) << "held at the maximum";
    EXPECT_EQ(settings[4].toInt(), 7);
    EXPECT_EQ(settings[4].defaultValue().toInt(), 2);
    EXPECT_TRUE(settings[5].toBool());
    struct Default
    {
        int id;
        const char* text;
        bool value;
    };
    // Ids 1, 5, 7 and 8 were sent the opposite of their default, so these defaults can only come
    // from the definition's text. The texts also show that case does not matter for "TRUE" and
    // that "no" and "0" both read as false.
    for (const Default& expected : {Default{1, "TRUE", true}, Default{5, "no", false}, Default{6, "0", false},
                                    Default{7, "1", true}, Default{8, "true", true}})
        EXPECT_EQ(settings[expected.id].defaultValue().toBool(), expected.value) << expected.text;
}

TEST_F(ArrayResultsTest, TextSettingsOfTheOperatingModeWinAndTheirProblemsAreOnlyLogged)
{
    // The text mixes both kinds of line end, has leading blanks and stops without a final line
    // break; each of its three lines must still be read.
    writePackage("ePID_MAIN_GAIN -3.5\ngainX 4\r\n  ePID_OTHER_LEVEL 2.5");
    LineArray* array = addArray({"STEER", "STEER"});
    array->itemAt(1)->speaker()->setOperatingMode(QStringLiteral("Plain"), false);
    MessageCapture capture;
    SpeakerValues calculated = gain(7.0f);
    // The mute is calculated so that id 1 is already taken when the text's ePID_OTHER_LEVEL
    // arrives. The conflict is therefore one of ids: the level itself was never among the
    // calculated names.
    calculated["ePID_MAIN_MUTE"] = {1u, 0.0f};
    sendFilters({{0, {{1, calculated}, {2, gain(7.0f)}}}});

    EXPECT_EQ(gainOf(array->itemAt(0)), -3.5f);
    const NetworkDanteDevice::ParamMap& settings = settingsOf(array->itemAt(0));
    ASSERT_TRUE(settings.contains(1));
    EXPECT_EQ(settings[1].value().kind(), ParamValue::FloatTag) << "the level takes the place of the mute";
    EXPECT_EQ(settings[1].toFloat(), 2.5f);
    EXPECT_EQ(gainOf(array->itemAt(1)), 7.0f) << "its mode names no text settings";
    // The whole list is compared, so one more captured message fails the test. The order is not
    // that of the text: gainX stands second there and is reported last.
    EXPECT_EQ(capture.lines,
              (QStringList{"TEXT SETTINGS CONFLICT: ePID_MAIN_GAIN already exists in the filter settings. Overwriting.",
                           "TEXT SETTINGS CONFLICT: ePID_OTHER_LEVEL already exists in the filter settings. Overwriting.",
                           "TEXT SETTINGS ERROR: gainX not found in parameter map."}));
    EXPECT_EQ(light->ready, 1) << "text settings never fail the settings";

    const NameValueMap pair = readTextSettings("value -3.5");
    // Each text value is kept as a whole number and as a float; the whole number is cut towards
    // zero, so -3.5 gives -3 and not -4.
    EXPECT_EQ(pair.at("value"), std::make_pair(-3, -3.5f));
}

// A pass is taken for all arrays or for none. In the first three cases the first array has
// complete values, and in the third the second array also has a valid gain beside the unknown
// name, yet nothing of either may stay.
TEST_F(ArrayResultsTest, AnIncompletePassLeavesEveryBindingOfTheCalculatedArraysEmpty)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> second;
        GLModelInterface::MapArrayToSpeakerParams settings;
    };
    const Case cases[] = {
        {"an array without results", {"STEER"}, {{0, {{1, gain(1.0f)}}}}},
        {"a product without parameter definitions", {"BARE"}, {{0, {{1, gain(1.0f)}}}, {1, {{1, gain(1.0f)}}}}},
        {"a name the product lacks", {"STEER"},
         {{0, {{1, gain(1.0f)}}}, {1, {{1, {{"ePID_NOPE", {1u, 1.0f}}, {"ePID_MAIN_GAIN", {0u, 1.0f}}}}}}}},
        {"no results at all", {"STEER"}, {}},
    };
    for (const Case& test : cases) {
        // The cases share one document, and array indices in the settings count from 0, so the
        // arrays of the case before have to go first.
        while (!model->arrays().empty())
            model->removeArray(model->arrays().back());
        LineArray* first = addArray({"STEER", "PLAIN"});
        auto* second = new LineArray();
        for (const char* product : test.second)
            second->addItemForProduct(product, -1, false, false);
        model->addArray(second);
        // Both bindings get an old parameter beforehand, so finding them empty proves that they
        // were cleared. The plain item is included, which a pass gives no values but still
        // empties.
        first->itemAt(1)->networkDevice()->setFilterSettings({{4, Param(1u, 1u, 0u, 9u)}});
        second->itemAt(0)->networkDevice()->setFilterSettings({{4, Param(1u, 1u, 0u, 9u)}});
        // -1 is neither answer the light can get, so a value left from the case before cannot pass
        // as this one's.
        light->ready = -1;

        sendFilters(test.settings);
        for (const LineArray* array : {first, second})
            for (const LineArrayItem* item : array->items())
                EXPECT_TRUE(settingsOf(item).isEmpty()) << test.what;
        EXPECT_EQ(light->ready, 0) << test.what;
        EXPECT_EQ(light->calculating, 0) << test.what;
        EXPECT_TRUE(first->zoneEqualizer()->zonesValid()) << test.what;
    }
}

TEST_F(ArrayResultsTest, TheSameSettingsTwiceSendNoSecondNoticeAndTheLightIsFedWithoutADocument)
{
    LineArray* array = addArray({"STEER"});
    const GLModelInterface::MapArrayToSpeakerParams settings{{0, {{1, gain(2.0f)}}}};
    sendFilters(settings);
    const NetworkDanteDevice* binding = array->itemAt(0)->networkDevice();
    EXPECT_EQ(notices.of(binding), 1);
    // Clearing the counts leaves only notices of the second, equal pass to be seen.
    notices.counts.clear();
    sendFilters(settings);
    EXPECT_TRUE(notices.counts.empty());

    window->setModel(nullptr);
    light->ready = light->calculating = -1;
    // Without a document the light depends on the settings alone: an empty map gives 0 and a
    // filled one gives 1. The empty pass would also have cleared the binding had the document
    // still been in the view, which is why the gain of 2 is checked at the end.
    sendFilters({});
    EXPECT_EQ(light->ready, 0);
    EXPECT_EQ(light->calculating, 0);
    sendFilters(settings);
    EXPECT_EQ(light->ready, 1);
    EXPECT_EQ(gainOf(array->itemAt(0)), 2.0f) << "a document the view does not show is left alone";
}

} // namespace
} // namespace zok::testing
