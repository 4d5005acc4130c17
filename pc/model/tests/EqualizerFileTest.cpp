/*
 * Covers writing an Equalizer to XML and loading it back, including text with broken or excessive
 * numbers. Small helpers parse a literal, find a filter key and reduce an element to the parts
 * worth comparing; the tests use them to load equalizers and check what arrived. Two kinds of
 * target behave differently on loading. A loose equalizer takes its band count and filters from
 * the element, while a module in a DMV context keeps its own shape and ranges and takes over
 * values only.
 */
#include "model/tests/SpeakerFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "assistant/services/BandValues.h"
#include "model/Equalizer.h"
#include "model/LoadErrors.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// The names keep their order in the element, because the tests compare that order and not just
// which attributes exist.
std::vector<std::string> attributeNames(const juce::XmlElement& element)
{
    std::vector<std::string> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.push_back(element.getAttributeName(i).toStdString());
    return names;
}

// The element as text without the node part, which names the equalizer.
juce::String settingsText(const juce::XmlElement& element)
{
    // The child is removed from a deep copy, as the element passed in is const and the caller goes
    // on using it. The flag true deletes the removed child.
    juce::XmlElement copy(element);
    copy.removeChildElement(copy.getChildByName("node"), true);
    return copy.toString();
}

// False means that the text did not parse or that fromXml refused the element. The load errors are
// dropped here, so a number replaced by a default shows only in the equalizer's values.
bool read(Equalizer& equalizer, const char* text)
{
    const auto element = parseXml(text);
    LoadErrors errors;
    return element && equalizer.fromXml(element.get(), "3", errors);
}

eq_data::FilterT keyOf(const Equalizer& equalizer, uint8_t kind)
{
    eq_data::FilterT key;
    // EXPECT instead of ASSERT, since a fatal assertion needs a function that returns void. After
    // a miss the default key is returned and the test runs on.
    EXPECT_TRUE(equalizer.findFilterKey(eq_data::FilterT(kind, 0, 0), 0, &key));
    return key;
}

using EqualizerFile = SpeakerFixture;

TEST_F(EqualizerFile, AttributesKeepTheirOrderAndASecondSaveIsTheSame)
{
    Equalizer equalizer(nullptr);
    // While the parametric bands are on, peqsenabled is left out; once they are off it is written
    // right after enabled.
    EXPECT_EQ(attributeNames(*equalizer.toXml()),
              (std::vector<std::string>{"enabled", "muted", "size", "delay", "invert"}));
    equalizer.setPEQAllEnabled(false);
    equalizer.setDelay(12.0f);
    equalizer.setDelayEnabled(false);
    equalizer.setInvert(true);
    const auto element = throughFile(*equalizer.toXml());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(attributeNames(*element),
              (std::vector<std::string>{"enabled", "peqsenabled", "muted", "size", "delay", "invert"}));
    // The delay in use: a switched-off delay writes its minimum.
    EXPECT_EQ(element->getDoubleAttribute("delay"), 0.0);

    Equalizer again(nullptr);
    LoadErrors errors;
    ASSERT_TRUE(again.fromXml(element.get(), "3", errors));
    EXPECT_EQ(settingsText(*again.toXml()), settingsText(*element));
    EXPECT_FALSE(again.isPEQAllEnabled());
    EXPECT_TRUE(again.isInverted());

    // The parametric bands are still off from the load before, so the missing attribute has to
    // switch them on and not leave them as they were.
    ASSERT_TRUE(read(again, "<equalizer size='10'/>"));
    EXPECT_TRUE(again.isPEQAllEnabled());
}

TEST_F(EqualizerFile, FilterBandsAreWrittenByKindAndShelvesAreNotReadBack)
{
    Equalizer equalizer(nullptr);
    equalizer.addShelfBand(0);
    equalizer.addShelfBand(1);
    // The subtype is built from 3, 0, 2 and 10, yet both min and def are written as 2, so the 0
    // reaches neither of them.
    equalizer.bandForFilter(keyOf(equalizer, eq_data::HPF))->subtype = Param(3u, 0u, 2u, 10u);
    const auto element = equalizer.toXml();
    const juce::XmlElement* subtype = element->getChildByName("hpf")->getChildByName("subtype");
    EXPECT_EQ(subtype->getIntAttribute("min"), 2);
    EXPECT_EQ(subtype->getIntAttribute("def"), 2);
    EXPECT_NE(element->getChildByName("lshelf"), nullptr);
    EXPECT_NE(element->getChildByName("hshelf"), nullptr);
    EXPECT_NE(element->getChildByName("lshelf")->getChildByName("slope"), nullptr);

    Equalizer back(nullptr);
    LoadErrors errors;
    ASSERT_TRUE(back.fromXml(element.get(), "3", errors));
    // Four filter bands were written, the two shelves included, and two come back.
    EXPECT_EQ(back.filterBandCount(), 2);

    // Outside a DMV context the filters are the file's alone; "hpf" without "num" is band 0.
    ASSERT_TRUE(read(back, "<equalizer size='4'><hpf><freq val='300'/></hpf><hpf num='0'><freq val='400'/></hpf>"
                           "</equalizer>"));
    // Both elements address band 0, so they make one band, and the later value of 400 wins.
    ASSERT_EQ(back.filterBandCount(), 1);
    EXPECT_FLOAT_EQ(back.filterFreq(keyOf(back, eq_data::HPF)), 400.0f);
    // An element without filters removes the one left by the previous load, and size alone sets
    // the number of parametric bands.
    ASSERT_TRUE(read(back, "<equalizer size='4'/>"));
    EXPECT_EQ(back.filterBandCount(), 0);
    EXPECT_EQ(back.peqBandCount(), 4);
}

TEST_F(EqualizerFile, BadNumbersTakeTheDefaultsAndAHugeSizeIsRefused)
{
    struct Case
    {
        const char* text;
        int bands;
        float delay;
        bool enabled;
        float gain;
    };
    // Text or a negative number as size gives 0 bands, but the huge size is refused and leaves the
    // ten that a new equalizer has. The delay ends at 0 for nan, inf and -3. The gain ends at 0
    // even where def says 1; 1e39 is beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {"<equalizer size='abc' delay='nan' enabled='x'/>", 0, 0.0f, true, 0.0f},
        {"<equalizer size='100000000' delay='inf' enabled='0'/>", 10, 0.0f, false, 0.0f},
        {"<equalizer size='3' delay='7.5'><gain val='nan' min='-20' max='20' def='1'/></equalizer>", 3, 7.5f, true,
         0.0f},
        {"<equalizer size='-4' delay='-3'><gain val='1e39'/></equalizer>", 0, 0.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps the values of one row out of the next.
        Equalizer equalizer(nullptr);
        ASSERT_TRUE(read(equalizer, c.text)) << c.text;
        EXPECT_EQ(equalizer.peqBandCount(), c.bands) << c.text;
        EXPECT_FLOAT_EQ(equalizer.delay(), c.delay) << c.text;
        EXPECT_EQ(equalizer.isEnabled(), c.enabled) << c.text;
        EXPECT_FLOAT_EQ(equalizer.gain(), c.gain) << c.text;
    }
    Equalizer banded(nullptr);
    ASSERT_TRUE(read(banded, "<equalizer size='2'><peq index='1' enabled='1'><freq val='abc' min='30'/>"
                             "<gain val='4'/><q val='inf'/></peq></equalizer>"));
    // The unreadable frequency takes the min written beside it, and the infinite q becomes 2. The
    // gain between them is still read, so one bad number does not cost the band its other values.
    EXPECT_FLOAT_EQ(banded.peqFreq(1), 30.0f);
    EXPECT_FLOAT_EQ(banded.peqGain(1), 4.0f);
    EXPECT_FLOAT_EQ(banded.peqQ(1), 2.0f);
    EXPECT_TRUE(banded.isPEQEnabled(1));
    // A wrong element name is refused outright, whereas bad numbers inside the right element still
    // load.
    EXPECT_FALSE(read(banded, "<other/>"));

    // A code beyond 32 bits is no code: the type keeps its default and widest limit.
    ASSERT_TRUE(read(banded, "<equalizer size='1'><peq index='0'><type val='3.3e100' max='-3.3e100'/></peq>"
                             "</equalizer>"));
    EXPECT_EQ(banded.bandAt(0)->type.value().intPayload(), 0u);
    EXPECT_EQ(banded.bandAt(0)->type.maximum().intPayload(), 0xFFFFFFFFu);
}

TEST_F(EqualizerFile, ADmvModuleReadsOnlyValuesIntoItsOwnShape)
{
    const auto item = looseItem("DMV340L");
    // The reference leads into the item's speaker, so item has to live as long as it is used.
    Equalizer& equalizer = *item->speaker()->equalizer();
    ASSERT_TRUE(equalizer.isDmvContext());
    ASSERT_EQ(equalizer.peqBandCount(), 7);
    ASSERT_EQ(equalizer.filterBandCount(), 1);
    const eq_data::FilterT highPass = keyOf(equalizer, eq_data::HPF);
    // The text asks for more than the module has: a size of 12 against 7 bands, a band 9, a
    // low-pass, and ranges wider than its own.
    ASSERT_TRUE(read(equalizer, "<equalizer size='12'><gain val='30' min='-200' max='200'/>"
                                "<peq index='0' enabled='1'><gain val='40' min='-90' max='90'/><q val='0.01'/></peq>"
                                "<peq index='9' enabled='1'><gain val='3'/></peq>"
                                "<hpf><subtype val='0'/><freq val='5' min='1'/></hpf>"
                                "<lpf><freq val='300'/></lpf></equalizer>"));
    EXPECT_EQ(equalizer.peqBandCount(), 7);
    EXPECT_EQ(equalizer.filterBandCount(), 1);
    // The module's limits count, not those in the text: 30 becomes 10 although the text allows
    // 200, and the band's 40 becomes 15 although it allows 90.
    EXPECT_FLOAT_EQ(equalizer.gain(), 10.0f);
    EXPECT_FLOAT_EQ(equalizer.gainBand().gain.maximumAsFloat(), 10.0f);
    EXPECT_FLOAT_EQ(equalizer.peqGain(0), 15.0f);
    EXPECT_FLOAT_EQ(equalizer.peqGainMaximum(0), 15.0f);
    EXPECT_FLOAT_EQ(equalizer.peqQ(0), 0.5f);
    // With subtype 0 in the text the filter ends up off, and the subtype it holds is 1.
    EXPECT_FALSE(equalizer.filterEnabled(highPass));
    EXPECT_EQ(equalizer.filterSubtype(highPass), 1);
    // The frequency of 5 is raised to the module's own minimum, so the min of 1 in the text was
    // not taken over.
    EXPECT_FLOAT_EQ(equalizer.filterFreq(highPass), equalizer.filterFreqMinimum(highPass));

    // The written subtype minimum is at least 1 for such a module.
    equalizer.bandForFilter(highPass)->subtype = Param(0u, 0u, 0u, 17u);
    const auto written = equalizer.toXml();
    const juce::XmlElement* subtype = written->getChildByName("hpf")->getChildByName("subtype");
    EXPECT_EQ(subtype->getIntAttribute("min"), 1);
    EXPECT_EQ(subtype->getIntAttribute("def"), 1);
}

} // namespace
} // namespace zok::testing
