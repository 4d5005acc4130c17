/*
 * Checks what a parameter stores, what it tells its listeners and how it passes through XML, for
 * each of its kinds. Small factories build integer, float and enumeration parameters, and a
 * recording listener keeps the notices in order so that whole lists can be compared. Stored and
 * told values are checked separately because they can differ, through clamping or through
 * coupling. The XML tests write one parameter and read the text into another that starts with a
 * different value.
 */
#include "LabelledItems.h"

#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ParamChangeListener.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>

namespace {

using namespace zok;
using Value = PParam::ParamValue;

// Writes down what a parameter tells it.
struct Heard : ParamChangeListener
{
    // The flag is the answer to wantsRawValues, which decides whether a coupled parameter tells
    // this listener its own value or the stored one.
    explicit Heard(bool raw = false) : raw(raw) {}
    void valueChanged(int, const QVariant& value) override { values.append(value); }
    void hiddenChanged(int, bool hidden) override { flags.append(hidden ? "hidden" : "shown"); }
    void enabledChanged(int, bool enabled) override { flags.append(enabled ? "enabled" : "disabled"); }
    void rangeChanged(int, const QVariant& minimum, const QVariant& maximum) override
    {
        // The limits go into the same list as the values, minimum first, so a range notice shows
        // up as two entries.
        values.append(minimum);
        values.append(maximum);
    }
    bool wantsRawValues() const override { return raw; }

    bool raw;
    QVariantList values;
    QStringList flags;
};

// Signed limits are passed as their unsigned bits, such as uint32_t(-10) for -10.
PParam integerParam(uint32_t minimum, uint32_t maximum, uint32_t value = 5)
{
    return PParam(QStringLiteral("Count"), 1, value, minimum, maximum);
}

PParam floatParam(float minimum, float maximum)
{
    // The constructor used here makes an integer parameter, so its records, limits included, are
    // replaced by reals one by one.
    PParam parameter(QStringLiteral("Level"), 2, 0u, 0u, 0u);
    for (PParam::Record record : {PParam::ValueRecord, PParam::DefaultRecord, PParam::StoredRecord})
        parameter.setRecord(record, Value::real(0.0f));
    parameter.setRecord(PParam::MinimumRecord, Value::real(minimum));
    parameter.setRecord(PParam::MaximumRecord, Value::real(maximum));
    return parameter;
}

PParam enumParam(ProcEnumI* items, uint32_t index)
{
    PParam parameter(QStringLiteral("Mode"), 3, 0u, 0u, uint32_t(items->count() - 1));
    // The record holds the position in the list, not the item's value: index 1 stays 1 although
    // LabelledItems gives that item the value 8.
    parameter.setRecord(PParam::ValueRecord, Value::enumeration(index));
    parameter.addEnumeration(items);
    return parameter;
}

TEST(PParam, SetValueTakesOnlyItsKindsTypesAndClampsWhatItStores)
{
    struct Case
    {
        const char* what;
        PParam parameter;
        std::function<void(PParam&)> set;
        QVariant stored;
        QVariantList heard;
    };
    // A value of a foreign type is dropped without a notice. Otherwise setValue tells the clamped
    // value, while setUnsigned and setFloat tell the value as given: setUnsigned(12) on 0..10
    // stores 10 and tells 12. As unsigned numbers -10..10 would run from 4294967286 down to 10,
    // hence the signed comparison there. Not a number lands on the minimum, and texts and blocks
    // are cut to the maximum as a length.
    const Case cases[] = {
        {"a double on an integer", integerParam(0, 10), [](PParam& p) { p.setValue(false, 3.0); }, 5u, {}},
        {"a long long on an integer", integerParam(0, 10), [](PParam& p) { p.setValue(false, qlonglong(3)); }, 5u, {}},
        {"an unsigned in range", integerParam(0, 10), [](PParam& p) { p.setValue(false, 7u); }, 7u, {7u}},
        // Compared unsigned, -5 is a large number.
        {"-5 on 0..10", integerParam(0, 10), [](PParam& p) { p.setValue(false, -5); }, 10u, {10u}},
        {"setUnsigned beyond the range", integerParam(0, 10), [](PParam& p) { p.setUnsigned(12); }, 10u, {12u}},
        // Limits that make no unsigned range are compared signed.
        {"-5 on -10..10", integerParam(uint32_t(-10), 10), [](PParam& p) { p.setValue(false, -5); },
         uint32_t(-5), {uint32_t(-5)}},
        {"25 on -10..10", integerParam(uint32_t(-10), 10), [](PParam& p) { p.setValue(false, 25); }, 10u, {10u}},
        {"25 through setValue", floatParam(-10, 10), [](PParam& p) { p.setValue(false, 25.0); }, 10.0f, {10.0f}},
        {"25 through setFloat", floatParam(-10, 10), [](PParam& p) { p.setFloat(25); }, 10.0f, {25.0f}},
        {"not a number", floatParam(-10, 10), [](PParam& p) { p.setValue(false, qQNaN()); }, -10.0f, {-10.0f}},
        {"an int on a float", floatParam(-10, 10), [](PParam& p) { p.setValue(false, 3); }, 0.0f, {}},
        {"a long text", PParam(QStringLiteral("Label"), 4, QStringLiteral("x"), 0, 4),
         [](PParam& p) { p.setValue(false, QStringLiteral("abcdef")); }, QStringLiteral("abcd"),
         {QStringLiteral("abcd")}},
        {"bytes on a text", PParam(QStringLiteral("Label"), 4, QStringLiteral("x"), 0, 4),
         [](PParam& p) { p.setValue(false, QByteArray("ab")); }, QStringLiteral("x"), {}},
        {"a long block", PParam(QStringLiteral("Block"), 5, QByteArray(2, 'x'), 0, 3),
         [](PParam& p) { p.setValue(false, QByteArray("abcdef")); }, QByteArray("abc"), {QByteArray("abc")}},
        {"an int on a bool", PParam(), [](PParam& p) { p.setValue(false, 1); }, false, {}},
        {"a bool", PParam(), [](PParam& p) { p.setValue(false, true); }, true, {true}},
    };
    for (const Case& c : cases) {
        // The cases are const, so each works on a copy, which also starts without listeners.
        PParam parameter = c.parameter;
        Heard heard;
        parameter.addListener(&heard);
        c.set(parameter);
        EXPECT_EQ(parameter.value(), c.stored) << c.what;
        // QVariant compares numbers across types, so 10u equals 10.0f; the type needs a check of
        // its own.
        EXPECT_EQ(parameter.value().userType(), c.stored.userType()) << c.what;
        EXPECT_EQ(heard.values, c.heard) << c.what;
        for (int i = 0; i < heard.values.size() && i < c.heard.size(); ++i)
            EXPECT_EQ(heard.values[i].userType(), c.heard[i].userType()) << c.what;
    }
}

TEST(PParam, FlagsAndCoupledValuesReachTheirListeners)
{
    PParam parameter = integerParam(0, 100);
    Heard ordinary;
    Heard raw(true);
    parameter.addListener(&ordinary);
    parameter.addListener(&raw);

    parameter.setHidden(true);
    // Setting the same state again sends no second notice, hence the single "hidden" below.
    parameter.setHidden(true);
    parameter.setEnabled(false);
    EXPECT_EQ(ordinary.flags, (QStringList{"hidden", "disabled"}));

    // A coupled parameter that follows its master shows the stored value.
    parameter.setStoredValue(3u);
    parameter.setCoupling(1, false);
    parameter.setValue(false, 7u);
    // The value is now 7, but the ordinary listener hears the stored 3 and only the raw one hears
    // 7.
    EXPECT_EQ(ordinary.values, QVariantList{3u});
    EXPECT_EQ(raw.values, QVariantList{7u});
    EXPECT_EQ(parameter.displayValue(), 3u);
    // With true as the first argument the value still changes to 8, and the ordinary listener
    // hears the stored 3 again, but the raw listener hears nothing.
    parameter.setValue(true, 8u);
    EXPECT_EQ(ordinary.values, (QVariantList{3u, 3u}));
    EXPECT_EQ(raw.values, QVariantList{7u});
    EXPECT_EQ(parameter.value(), 8u);

    // With the second argument true the parameter shows its own value again, here 8, instead of
    // the stored 3.
    parameter.setCoupling(1, true);
    EXPECT_EQ(parameter.displayValue(), 8u);

    // A range notice ends a Sablink override and is only for floats.
    parameter.sablink.rangeOverride = true;
    parameter.notifyRangeChanged();
    EXPECT_FALSE(parameter.sablink.rangeOverride);
    PParam level = floatParam(-10, 10);
    Heard ranges;
    level.addListener(&ranges);
    level.notifyRangeChanged();
    EXPECT_EQ(ranges.values, (QVariantList{-10.0f, 10.0f}));
}

TEST(PParam, CopiesStartWithoutListenersAndAssignmentKeepsTheTargets)
{
    PParam source = integerParam(0, 10, 4);
    Heard sourceListener;
    source.addListener(&sourceListener);
    // Only the address is used, as a non-null override pointer. No such object exists behind it,
    // so nothing may be called through it; the alignment keeps the cast valid.
    alignas(void*) char marker = 0;
    source.setParamOverride(reinterpret_cast<InputParamOverride*>(&marker));
    source.setHidden(true);

    const PParam copy(source);
    EXPECT_TRUE(copy.listeners().empty());
    EXPECT_EQ(copy.paramOverride(), nullptr);
    EXPECT_EQ(copy.value(), 4u);
    EXPECT_TRUE(copy.isHidden());

    PParam target;
    Heard targetListener;
    target.addListener(&targetListener);
    // The target begins as a bool and takes over the source's kind, value and flags, but keeps its
    // own listener and does not take the override.
    target = source;
    EXPECT_EQ(target.listeners(), std::set<ParamChangeListener*>{&targetListener});
    EXPECT_EQ(target.paramOverride(), nullptr);
    EXPECT_EQ(target.value(), 4u);
    EXPECT_TRUE(target.isInt());
    // Must reach the target's listener alone; a listener set copied from the source would show up
    // in the last check.
    target.setValue(false, 6u);
    EXPECT_EQ(targetListener.values, QVariantList{6u});
    EXPECT_TRUE(sourceListener.values.isEmpty());
}

TEST(PParam, ComparesWithinItsTolerance)
{
    PParam level = floatParam(-1000, 1000);
    // Relative: 0.01 of 100 allows a difference of 1, so 100.5 is near and 102 is not.
    level.setTolerance(0.01f, true);
    EXPECT_TRUE(level.withinTolerance(100.0f, 100.5f));
    EXPECT_FALSE(level.withinTolerance(100.0f, 102.0f));
    // Relative to nothing, nothing is near.
    EXPECT_FALSE(level.withinTolerance(0.0f, 0.0f));
    level.setTolerance(0.25f, false);
    EXPECT_TRUE(level.withinTolerance(0.0f, 0.0f));
    // Absolute: the difference is exactly 0.25, and the limit itself still counts as near.
    EXPECT_TRUE(level.withinTolerance(1.0f, 1.25f));
    level.setValue(false, 1.0);
    EXPECT_TRUE(level.equals(1.2));
    EXPECT_FALSE(level.equals(1.5));
    // Tolerance applies to floats; an integer parameter refuses even two equal numbers.
    EXPECT_FALSE(integerParam(0, 10).withinTolerance(1.0f, 1.0f));

    const PParam label(QStringLiteral("Label"), 4, QStringLiteral(" Stage Left "), 0, 32);
    // White space at the ends is ignored, while upper and lower case still differ.
    EXPECT_TRUE(label.equals(QStringLiteral("Stage Left\t")));
    EXPECT_FALSE(label.equals(QStringLiteral("stage left")));
    EXPECT_TRUE(integerParam(0, 10, 5).equals(5));
    EXPECT_FALSE(PParam().equals(true));
}

TEST(PParamXml, WritesAndReadsEveryKind)
{
    zok::testing::LabelledItems items({QStringLiteral("Off"), QStringLiteral("24 dB  Low"), QStringLiteral("On")});
    PParam block(QStringLiteral("Block"), 5, QByteArray::fromHex("01ab"), 0, 8);
    // The value text puts a space before every byte; the XML attribute drops the leading one.
    EXPECT_EQ(block.valueText(), " 01 ab");
    EXPECT_EQ(block.toXml()->getStringAttribute("val"), "01 ab");

    PParam mode = enumParam(&items, 1);
    const std::unique_ptr<juce::XmlElement> modeXml = mode.toXml();
    EXPECT_EQ(modeXml->getTagName(), "Mode");
    // An enumeration is written as its label, not its index, and with white space simplified, so
    // reading it back relies on a lookup that simplifies as well.
    EXPECT_EQ(modeXml->getStringAttribute("val"), "24 dB Low");
    EXPECT_EQ(mode.valueText(), "1");
    // Starts at index 2, so that ending at 1 proves the label was found.
    PParam modeRead = enumParam(&items, 2);
    modeRead.fromXml(*modeXml);
    EXPECT_EQ(modeRead.value(), 1u);
    EXPECT_TRUE(modeRead.isEnum());
    // A label the enumeration lacks leaves the index.
    modeXml->setAttribute("val", "Loud");
    modeRead.fromXml(*modeXml);
    EXPECT_EQ(modeRead.value(), 1u);

    PParam label(QStringLiteral("Label"), 4, QStringLiteral("Stage \"L\" <1>"), 0, 32);
    PParam labelRead(QStringLiteral("Label"), 4, QStringLiteral("x"), 0, 32);
    labelRead.fromXml(*label.toXml());
    EXPECT_EQ(labelRead.value(), QStringLiteral("Stage \"L\" <1>"));
    EXPECT_TRUE(labelRead.isString());

    PParam level = floatParam(-100, 100);
    level.setValue(false, 0.1);
    // The double 0.1 is stored as a float, and its text is short yet reads back to the same float.
    EXPECT_EQ(level.valueText(), "0.1");
    PParam levelRead = floatParam(-100, 100);
    levelRead.fromXml(*level.toXml());
    EXPECT_EQ(levelRead.value(), 0.1f);
    // Not a number writes as "nan" and reads as no value.
    PParam lost = floatParam(-100, 100);
    lost.setRecord(PParam::ValueRecord, Value::real(qQNaN()));
    EXPECT_EQ(lost.toXml()->getStringAttribute("val"), "nan");
    levelRead.fromXml(*lost.toXml());
    EXPECT_EQ(levelRead.value(), 0.1f);

    PParam flag;
    flag.setBool(true);
    EXPECT_EQ(flag.toXml()->getStringAttribute("val"), "1");
    EXPECT_EQ(flag.valueText(), "1");

    // The largest unsigned value, which a detour through a signed 32-bit number would turn into
    // -1.
    PParam wide = integerParam(0, 4294967295u, 4294967295u);
    PParam wideRead = integerParam(0, 4294967295u, 0);
    wideRead.fromXml(*wide.toXml());
    EXPECT_EQ(wideRead.value(), 4294967295u);

    // Written into a document and parsed back, whatever the name holds.
    PParam odd(QStringLiteral("1st<Gain>"), 6, 3u, 0u, 10u);
    // The name becomes the tag, so characters a tag cannot hold turn into underscores and a
    // leading digit gets one in front. Parsing the text shows that the result is well-formed.
    const std::unique_ptr<juce::XmlElement> parsed = juce::parseXML(odd.toXml()->toString());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->getTagName(), "_1st_Gain_");
    EXPECT_EQ(parsed->getStringAttribute("val"), "3");
}

TEST(PParamXml, ReadsBadValueTextsWithinThemselves)
{
    struct Case
    {
        const char* text;
        QByteArray bytes;
        uint32_t number;
    };
    // Each text is read twice. As a block, hex pairs are taken until something else appears: "01
    // zz 02" gives one byte, and a lone last digit is dropped. As an integer, the leading digits
    // count and the rest is ignored. Neither reading obeys the parameter's limits: 0..10 still
    // takes 12, and a block with the maximum 8 takes 10 bytes. Numbers too large end at
    // 4294967295, and the most negative one ends at the bits of -2147483648.
    const Case cases[] = {
        {"01 ab c", QByteArray::fromHex("01ab"), 1},
        {"  01ab\tcd", QByteArray::fromHex("01abcd"), 1},
        {"01 zz 02", QByteArray::fromHex("01"), 1},
        {"x1", QByteArray(), 0},
        {"", QByteArray(), 0},
        {"-5", QByteArray(), uint32_t(-5)},
        {"12abc", QByteArray::fromHex("12ab"), 12},
        {"99999999999999999999", QByteArray::fromHex("99999999999999999999"), 4294967295u},
        {"-9223372036854775808", QByteArray(), 2147483648u},
    };
    for (const Case& c : cases) {
        juce::XmlElement element("P");
        element.setAttribute("val", c.text);
        // Starts with two bytes, so an empty result means the text replaced them, unlike a float,
        // which keeps its value.
        PParam block(QStringLiteral("Block"), 5, QByteArray(2, 'x'), 0, 8);
        block.fromXml(element);
        EXPECT_EQ(block.bytes(), c.bytes) << c.text;
        PParam number = integerParam(0, 10);
        number.fromXml(element);
        EXPECT_EQ(number.value(), c.number) << c.text;
    }
    // A float takes only a whole number text and keeps its value for anything else.
    for (const char* text : {"12abc", "9999e4999999999", "", "nan", "1,5"}) {
        juce::XmlElement element("P");
        element.setAttribute("val", text);
        PParam level = floatParam(-1e6f, 1e6f);
        level.fromXml(element);
        EXPECT_EQ(level.value(), 0.0f) << text;
    }
    juce::XmlElement element("P");
    // Spaces around the number are allowed; only foreign characters within the text make it
    // invalid.
    element.setAttribute("val", " 1.5e3 ");
    PParam level = floatParam(-1e6f, 1e6f);
    level.fromXml(element);
    EXPECT_EQ(level.value(), 1500.0f);
}

TEST(ProcParamI, EnumTextIsTheLabelAtTheValuesIndex)
{
    zok::testing::LabelledItems items({QStringLiteral(" Off "), QStringLiteral("On")});
    PParam mode = enumParam(&items, 0);
    EXPECT_EQ(mode.enumText(), "Off");
    // Index 2 lies behind the two labels, which gives an empty text and no error.
    mode.setRecord(PParam::ValueRecord, Value::enumeration(2));
    EXPECT_EQ(mode.enumText(), "");
    // Setting the index this way detaches the enumeration, so there is no label left to show
    // although index 1 exists in the list.
    mode.setEnumIndex(1);
    EXPECT_EQ(mode.enumeration(), nullptr);
    EXPECT_EQ(mode.enumText(), "");
}

} // namespace
