/*
 * Checks how an equalizer is written to XML and read back. Most tests load short texts through the
 * read helper and then look up bands with findFilterKey, which turns a filter type and a position
 * among its kind into a key for the getters and setters. Written elements are reduced to a list of
 * their children, so order and numbering can be compared at once. Faulty numbers, limits and
 * indexes in a text are skipped or replaced, while an element of another name is refused as a
 * whole.
 */
#include "model/tests/XmlText.h"

#include "model/LoadErrors.h"
#include "model/ProcessorEqualizer.h"
#include "testing/MessageCapture.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using eq_data::FilterT;

// False means the text did not parse or fromXml refused it. The collected errors are dropped.
bool read(ProcessorEqualizer& equalizer, const char* text)
{
    const auto element = parseXml(text);
    LoadErrors errors;
    return element && equalizer.fromXml(element.get(), "3", errors);
}

// One line for each child: the tag, then its number, then its index after an @. An hpf with number
// 1 gives "hpf 1", a peq with index 0 gives "peq @0", and a child with neither gives its bare tag.
QStringList childSummary(const juce::XmlElement& element)
{
    QStringList summary;
    for (const auto* child : element.getChildIterator()) {
        QString line = QString::fromUtf8(child->getTagName().toRawUTF8());
        if (child->hasAttribute("number"))
            line += QLatin1Char(' ') + QString::fromUtf8(child->getStringAttribute("number").toRawUTF8());
        if (child->hasAttribute("index"))
            line += QStringLiteral(" @") + QString::fromUtf8(child->getStringAttribute("index").toRawUTF8());
        summary << line;
    }
    return summary;
}

TEST(ProcessorEqualizerXml, FilterBandsAreNumberedPerElementName)
{
    // Types 1 and 3 are both written as hshelf, so they share a count and become 1 and 2, though
    // the hpf and the lshelf stand between them. The bands keep the order in which they were
    // added, ahead of the peq bands.
    ProcessorEqualizer equalizer(2, nullptr);
    equalizer.addShelfBand(1);
    equalizer.addFilterBand(2, 0)->makeHighPass();
    equalizer.addShelfBand(0);
    equalizer.addShelfBand(3);
    // A shelf type no element names is not written.
    equalizer.addShelfBand(9);
    equalizer.setMuted(true);
    equalizer.setDelay(2.5f);
    const std::unique_ptr<juce::XmlElement> element = equalizer.toXml();
    EXPECT_EQ(childSummary(*element),
              (QStringList{"node", "gain", "hshelf 1", "hpf 1", "lshelf 1", "hshelf 2", "peq @0", "peq @1"}));
    EXPECT_EQ(element->getStringAttribute("muted"), "1");
    EXPECT_EQ(element->getStringAttribute("size"), "2");
    EXPECT_EQ(element->getStringAttribute("delay"), "2.5");
}

TEST(ProcessorEqualizerXml, WhatIsWrittenReadsBackAndWritesTheSameText)
{
    ProcessorEqualizer written(3, nullptr);
    written.addFilterBand(2, 0)->makeHighPass();
    written.addShelfBand(0);
    written.setGain(-4.5f);
    written.setInvert(true);
    written.setPEQGain(1, 3.25f);
    written.setPEQFreq(2, 1234.5f);
    written.setPEQQ(0, 7.5f);
    written.setPEQEnabled(2, false);
    FilterT highPass;
    // Looks up the first high pass; the second argument counts from 0 among filters of that type.
    ASSERT_TRUE(written.findFilterKey(FilterT(eq_data::HPF, 0, 0), 0, &highPass));
    written.setFilterFreq(highPass, 87.5f);
    written.setFilterSubtype(highPass, 15u);
    FilterT shelf;
    ASSERT_TRUE(written.findFilterKey(FilterT(eq_data::LSF, 0, 0), 0, &shelf));
    written.setFilterGain(shelf, -2.0f);
    const std::unique_ptr<juce::XmlElement> element = written.toXml();

    // Given the same bands in the same order as the first equalizer, because the keys found there
    // are used on this one below.
    ProcessorEqualizer reread(3, nullptr);
    reread.addFilterBand(2, 0)->makeHighPass();
    reread.addShelfBand(0);
    LoadErrors errors;
    ASSERT_TRUE(reread.fromXml(element.get(), "3", errors));
    EXPECT_FLOAT_EQ(reread.gain(), -4.5f);
    EXPECT_TRUE(reread.isInverted());
    EXPECT_FLOAT_EQ(reread.peqGain(1), 3.25f);
    EXPECT_FLOAT_EQ(reread.peqFreq(2), 1234.5f);
    EXPECT_FLOAT_EQ(reread.peqQ(0), 7.5f);
    EXPECT_FALSE(reread.isPEQEnabled(2));
    EXPECT_FLOAT_EQ(reread.filterFreq(highPass), 87.5f);
    EXPECT_EQ(reread.filterSubtype(highPass), 15);
    EXPECT_FLOAT_EQ(reread.filterGain(shelf), -2.0f);

    // Beside the node, which names the equalizer, a second save says the same.
    const auto withoutNode = [](std::unique_ptr<juce::XmlElement> e) {
        // The second argument has the removed child deleted as well.
        e->removeChildElement(e->getChildByName("node"), true);
        return e->toString();
    };
    EXPECT_EQ(withoutNode(reread.toXml()), withoutNode(written.toXml()));
}

// A code's limit beyond 32 bits is no limit: the band keeps its own, and its value
// stands.
TEST(ProcessorEqualizerXml, ACodeLimitBeyond32BitsLeavesTheBandsOwn)
{
    // 4294967296 is one above the largest unsigned 32-bit number and -2147483649 one below the
    // smallest signed one. The last text has an exponent no double can hold. In each case the
    // maximum has to remain the band's 0xFFFFFFFF and the value 5 has to be kept.
    for (const char* beyond : {"3.3e100", "-3.3e100", "4294967296", "-2147483649", "1e999999999999999"}) {
        ProcessorEqualizer equalizer(1, nullptr);
        const std::string text =
            std::string(R"(<equalizer size="1"><hpf number="1"><subtype val="5" min="0" max=")") + beyond
            + R"("/></hpf></equalizer>)";
        ASSERT_TRUE(read(equalizer, text.c_str()));
        FilterT highPass;
        ASSERT_TRUE(equalizer.findFilterKey(FilterT(eq_data::HPF, 0, 0), 0, &highPass));
        EXPECT_EQ(equalizer.filterSubtype(highPass), 5) << beyond;
        EXPECT_EQ(equalizer.bandForFilter(highPass)->subtype.maximum().intPayload(), 0xFFFFFFFFu) << beyond;
    }
}

TEST(ProcessorEqualizerXml, NumberedBandsAreAddedUpToTheirNumberAndNoFurther)
{
    ProcessorEqualizer equalizer(1, nullptr);
    // Number 2 in an equalizer without filters creates two shelves. The settings go to the second,
    // and the first keeps its defaults.
    ASSERT_TRUE(read(equalizer, R"(<equalizer size="1">
        <hshelf number="2"><freq val="9000"/><gain val="4"/></hshelf>
    </equalizer>)"));
    FilterT first;
    FilterT second;
    ASSERT_TRUE(equalizer.findFilterKey(FilterT(eq_data::HSF, 0, 0), 0, &first));
    ASSERT_TRUE(equalizer.findFilterKey(FilterT(eq_data::HSF, 0, 0), 1, &second));
    EXPECT_EQ(equalizer.filterBandCount(), 2);
    EXPECT_FLOAT_EQ(equalizer.filterFreq(second), 9000.0f);
    EXPECT_FLOAT_EQ(equalizer.filterGain(second), 4.0f);
    EXPECT_NE(equalizer.filterFreq(first), 9000.0f);

    // The skipped numbers are reported at debug level, so the category is switched on before the
    // text is read.
    QLoggingCategory::setFilterRules(QStringLiteral("sonoplexis.model.debug=true"));
    MessageCapture capture;
    ASSERT_TRUE(read(equalizer, R"(<equalizer size="1">
        <hpf number="5"><freq val="300"/></hpf><lpf number="0"/>
    </equalizer>)"));
    // Still the two shelves from before: numbers 5 and 0 add nothing and cause one message each.
    EXPECT_EQ(equalizer.filterBandCount(), 2);
    ASSERT_EQ(capture.lines.size(), 2);
    EXPECT_EQ(capture.lines[0],
              QStringLiteral("ProcessorEqualizer::updateFromXML: hpf filter number 5 too high, ignoring..."));

    // A band's Q without a value, or with one that is no number, is 2.
    ASSERT_TRUE(read(equalizer, R"(<equalizer size="1"><peq index="0"><q val="7"/></peq></equalizer>)"));
    EXPECT_FLOAT_EQ(equalizer.peqQ(0), 7.0f);
    ASSERT_TRUE(read(equalizer, R"(<equalizer size="1"><peq index="0"><q/></peq></equalizer>)"));
    EXPECT_FLOAT_EQ(equalizer.peqQ(0), 2.0f);
    // Puts 7 back first. The Q is already 2 here, so without this the "nan" text could be ignored
    // and the check would still pass.
    ASSERT_TRUE(read(equalizer, R"(<equalizer size="1"><peq index="0"><q val="7"/></peq></equalizer>)"));
    ASSERT_TRUE(read(equalizer, R"(<equalizer size="1"><peq index="0"><q val="nan"/></peq></equalizer>)"));
    EXPECT_FLOAT_EQ(equalizer.peqQ(0), 2.0f);

    // A band count beyond any equalizer's and a band index beyond its bands are skipped.
    ASSERT_TRUE(read(equalizer, R"(<equalizer size="100000">
        <peq index="7" enabled="1"><gain val="3"/></peq>
    </equalizer>)"));
    EXPECT_EQ(equalizer.peqBandCount(), 1);
    // A different tag is the one input here that makes the read fail. The equalizer keeps its
    // band.
    EXPECT_FALSE(read(equalizer, R"(<zoneequalizer size="4"/>)"));
    EXPECT_EQ(equalizer.peqBandCount(), 1);
}

} // namespace
} // namespace zok::testing
