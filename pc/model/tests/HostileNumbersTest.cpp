#include "model/tests/XmlText.h"

#include "model/LineArray.h"
#include "model/LoadErrors.h"
#include "model/ProcessorEqualizer.h"
#include "model/QuadSurface.h"
#include "model/SplDisplayNode.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <functional>

namespace zok::testing {
namespace {

// Texts that overflow the reading, are no number, are not finite, or fit a double but
// not a float or an int.
const char* const hostileNumbers[] = {"1e999999999999999", "-1e999999999999999", "nan", "-inf", "+inf", "7abc",
                                      "3.3e100", "-2147483648", "2147483648", "99999999999999999999", ""};

bool isNoNumber(const juce::String& text)
{
    return text.containsIgnoreCase("nan") || text.containsIgnoreCase("inf") || text.containsChar('a')
           || text.isEmpty() || text.contains("e999");
}

// Every attribute of an element and its children as written.
void expectOnlyNumbersWritten(const juce::XmlElement& element, const juce::String& hostile)
{
    for (int i = 0; i < element.getNumAttributes(); ++i) {
        const juce::String value = element.getAttributeValue(i);
        EXPECT_FALSE(value.containsIgnoreCase("nan") || value.containsIgnoreCase("inf"))
            << hostile << ": " << element.getTagName() << " " << element.getAttributeName(i) << "=" << value;
    }
    for (const juce::XmlElement* child : element.getChildIterator())
        expectOnlyNumbersWritten(*child, hostile);
}

// A reader of one element kind: reads the text, checks what a number that is none
// gives, and writes the node again (none when the reader refused the element).
struct Reader
{
    const char* element;
    std::function<std::unique_ptr<juce::XmlElement>(const juce::XmlElement&, bool noNumber)> readAndWrite;
};

// What the node writes after reading the element; none when it refused the element.
std::unique_ptr<juce::XmlElement> asWritten(ModelNode& node, const juce::XmlElement& element)
{
    LoadErrors errors;
    return node.fromXml(&element, QStringLiteral("3"), errors) ? node.toXml() : nullptr;
}

const Reader readers[] = {
    {R"(<linearray name="A" hangPointX="%" hangMin="%" coverageGoal="%" splReq="%" coverageEnd="%"
                   airlossFrontDist="%" airlossBackDist="%" topSpeakerCount="%" spaceX="%" aimAngle="%"/>)",
     [](const juce::XmlElement& element, bool noNumber) {
         LineArray array;
         auto written = asWritten(array, element);
         if (noNumber) {
             EXPECT_EQ(written->getStringAttribute("hangPointX"), "0");
             EXPECT_EQ(written->getStringAttribute("hangMin"), "3000");
             EXPECT_EQ(array.aimAngle(), 0.0f);
         }
         return written;
     }},
    {R"(<venue maxSpl="%" minSpl="%" temperature="%" humidity="%" camera="%|%|%|%|%|%|%"/>)",
     [](const juce::XmlElement& element, bool noNumber) {
         Venue venue(nullptr);
         auto written = asWritten(venue, element);
         if (noNumber) {
             EXPECT_EQ(venue.maxSpl(), 120.0f);
             EXPECT_EQ(venue.temperature(), 25.0f);
             for (float value : venue.camera())
                 EXPECT_EQ(value, 0.0f);
         }
         return written;
     }},
    {R"(<surface name="Q" earHeight="%" audiencePriority="%"><point x="%" y="%" z="%"/></surface>)",
     [](const juce::XmlElement& element, bool noNumber) {
         QuadSurface surface;
         auto written = asWritten(surface, element);
         // Corners that are no numbers make no quad.
         if (noNumber) {
             EXPECT_EQ(written, nullptr);
             EXPECT_EQ(surface.earHeight(), 0.0);
             EXPECT_EQ(surface.audiencePriority(), 1.0);
         }
         return written;
     }},
    {R"(<mic name="M" x="%" y="1" z="2" enabled="%"/>)",
     [](const juce::XmlElement& element, bool noNumber) {
         SpotMeasure mic(nullptr, QStringLiteral("M"));
         auto written = asWritten(mic, element);
         // A point that is no number is refused.
         if (noNumber)
             EXPECT_EQ(written, nullptr);
         return written;
     }},
    {R"(<SplPosition x="%" y="%" z="%" rotXY="%"/>)",
     [](const juce::XmlElement& element, bool) {
         SplPosition position;
         return asWritten(position, element);
     }},
    {R"(<spldisplay mode="%" frequency="%"/>)",
     [](const juce::XmlElement& element, bool noNumber) {
         SplDisplayNode display;
         auto written = asWritten(display, element);
         if (noNumber)
             EXPECT_EQ(display.frequency(), 1600.0f);
         return written;
     }},
    {R"(<equalizer size="%" delay="%"><hpf number="%"><subtype val="%" min="%" max="%" def="%"/>
            <freq val="%" min="%" max="%"/></hpf>
          <peq index="%"><type val="%" max="%"/><freq val="%"/><q val="%" max="%"/></peq></equalizer>)",
     [](const juce::XmlElement& element, bool) {
         ProcessorEqualizer equalizer(2, nullptr);
         return asWritten(equalizer, element);
     }},
};

// Run under the undefined-behaviour sanitizer as well, where an overflow inside a
// reading stops the test.
TEST(HostileNumbers, EveryReaderTakesItsDefaultsAndWritesOnlyNumbers)
{
    for (const Reader& reader : readers) {
        for (const char* hostile : hostileNumbers) {
            const juce::String text = juce::String(reader.element).replace("%", hostile);
            const std::unique_ptr<juce::XmlElement> element = parseXml(text.toRawUTF8());
            ASSERT_NE(element, nullptr) << text;
            SCOPED_TRACE(text.toStdString());
            const std::unique_ptr<juce::XmlElement> written = reader.readAndWrite(*element, isNoNumber(hostile));
            if (written)
                expectOnlyNumbersWritten(*written, hostile);
        }
    }
}

} // namespace
} // namespace zok::testing
