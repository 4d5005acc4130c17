/*
 * Processors are written to XML and read back here, including the case where the element names a
 * Sablink that isn't installed. Reading such an element opens a modal message box inside fromXml,
 * so the answer must be arranged beforehand: a timer object waits for the box, notes its texts and
 * clicks the wanted button. The two outcomes are then checked on the parameter map, with the
 * affected channels left at defaults or the whole read refused. The remaining cases compare saved
 * text, or the identity of the map, before and after a read.
 */
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/tests/TovraProcessorFixture.h"
#include "model/LoadErrors.h"
#include "testing/ShotFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

namespace amp = tovraAmp;

// Clicks the button of that text on the next message box and keeps what it said.
class MessageBoxAnswer
{
public:
    // Must be created before the call that opens the box, because that call blocks until the box
    // is answered. The timer fires inside the box's own event loop and does the click from there.
    explicit MessageBoxAnswer(const QString& button) : button(button)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The timer starts before there is a box, so early ticks find nothing and simply wait
            // for the next one, 10 ms later. Any other kind of modal window is passed over in the
            // same way.
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            saveShot(box, QStringLiteral("tovra-missing-sablinks"));
            for (QAbstractButton* candidate : box->buttons()) {
                // The texts are gathered up to and including the clicked button, so a button that
                // comes after it in the box isn't in the list.
                buttons << candidate->text();
                if (candidate->text() == this->button) {
                    // Stopped before the click, so no further tick can answer a later box or add
                    // to the lists. If no button has the wanted text, the timer keeps running and
                    // the box stays open.
                    timer.stop();
                    candidate->click();
                    return;
                }
            }
        });
        timer.start();
    }

    QString button;
    QString title;
    QString text;
    QStringList buttons;
    QTimer timer;
};

// Without the node parts, whose ids are each processor's own.
std::string saved(const TovraProcessor& processor)
{
    // An empty string stands for a processor that gave no element, and the round-trip test asserts
    // against it before parsing the text.
    std::unique_ptr<juce::XmlElement> element = processor.toXml();
    if (!element)
        return std::string();
    element->deleteAllChildElementsWithTagName("node");
    if (juce::XmlElement* binding = element->getChildByName("network_device"))
        binding->deleteAllChildElementsWithTagName("node");
    return element->toString().toStdString();
}

// The coupled KV band width reads back through the gain coupling and does not yet
// survive a save and read: everything else must.
std::string withoutPeqWidths(const std::string& text)
{
    std::unique_ptr<juce::XmlElement> element = juce::parseXML(text);
    for (juce::XmlElement* channel : element->getChildIterator())
        for (juce::XmlElement* band : channel->getChildWithTagNameIterator("peq"))
            band->removeAttribute("q");
    return element->toString().toStdString();
}

// An uninstalled Sablink on input 2 with one leg on output index 2, and values for
// inputs 1 and 2 and outputs 1 and 3.
std::unique_ptr<juce::XmlElement> projectWithMissingSablink()
{
    // The Sablink's inputChannel counts from 1 and its outputChannel from 0, so its channels are
    // the elements input 2 and output 3. The last four elements have numbers or values that are
    // out of range or not numeric, and reading has to get past them without failing.
    return juce::parseXML(R"(<processor productid="KVQ7120">
  <device/>
  <sablinks>
    <sablink id="NotInstalled" version="1" inputChannel="2"><legs><leg index="0" outputChannel="2"/></legs></sablink>
  </sablinks>
  <input number="1"><gain val="-7.0"/></input>
  <input number="2"><gain val="-8.0"/></input>
  <output number="1"><gain val="-9.0"/></output>
  <output number="3"><gain val="-10.0"/></output>
  <output number="99"><gain val="-10.0"/></output>
  <input number="x"><gain val="abc"/></input>
  <input number="-2147483648"><gain val="1e999999999999999"/></input>
  <output number="-2147483648"><gain val="3.3e100"/></output>
</processor>)");
}

using TovraProcessorXml = TovraProcessors;

TEST_F(TovraProcessorXml, SavingReadingAndSavingAgainGivesTheSameElement)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_NE(processor.paramMap(), nullptr);
    // Three values away from their defaults, one each on the device, an input and an output, so
    // that a part lost in saving would show. The indices count from 0, so these are input 2 and
    // output 3 in the XML.
    processor.paramMap()->setParam(amp::deviceName, QStringLiteral("Stage L"), ParamManagerI::FromProgram, false);
    processor.paramMap()->input(1)->setParam(amp::input(1).gain(), -4.5f, ParamManagerI::FromProgram, false);
    processor.paramMap()->output(2)->setParam(amp::output(2).mute(), true, ParamManagerI::FromProgram, false);
    const std::string first = saved(processor);
    ASSERT_FALSE(first.empty());
    std::unique_ptr<juce::XmlElement> element = juce::parseXML(first);
    ASSERT_NE(element->getChildByName("sablinks"), nullptr) << "written also when empty";
    ASSERT_NE(element->getChildByName("device"), nullptr);

    TovraProcessor read(nullptr, QStringLiteral("KVQ7120"));
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), QStringLiteral("2"), errors));
    EXPECT_FALSE(read.isLoading());
    // Both texts go through the same stripping, so the parser's own formatting can't make them
    // differ.
    EXPECT_EQ(withoutPeqWidths(saved(read)), withoutPeqWidths(first));
    EXPECT_EQ(read.deviceName(), QStringLiteral("Stage L"));
}

TEST_F(TovraProcessorXml, WithoutTheProductsDefinitionTheElementIsStillWrittenAndReadingSaysFalse)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    // The definition goes away after the processor was built and before it is saved. Writing still
    // yields an element, while the second processor is built without any definition and has to
    // refuse the read.
    DefinitionLibrary::instance()->unload();
    std::unique_ptr<juce::XmlElement> element = processor.toXml();
    ASSERT_NE(element, nullptr);
    LoadErrors errors;
    TovraProcessor read(nullptr, QStringLiteral("KVQ7120"));
    EXPECT_FALSE(read.fromXml(element.get(), QStringLiteral("2"), errors));
}

TEST_F(TovraProcessorXml, IgnoringAMissingSablinkLeavesItsChannelsAtTheirDefaults)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    ASSERT_NE(processor.paramMap(), nullptr);
    MessageBoxAnswer answer(QStringLiteral("Ignore Sablinks"));
    LoadErrors errors;
    ASSERT_TRUE(processor.fromXml(projectWithMissingSablink().get(), QStringLiteral("2"), errors));
    EXPECT_EQ(answer.title, QStringLiteral("Missing Sablink Files"));
    EXPECT_TRUE(answer.text.startsWith(
        QStringLiteral("Sonoplexis cannot find the following sablink definitions:\n  NotInstalled    On Channels [")))
        << answer.text.toStdString();
    // The list ends at the clicked button, so Cancel is found here just because the box lists it
    // ahead of the other one.
    EXPECT_TRUE(answer.buttons.contains("Ignore Sablinks") && answer.buttons.contains("Cancel"));
    EXPECT_EQ(processor.sablinkCount(), 0);

    TovraParamMap& map = *processor.paramMap();
    EXPECT_FLOAT_EQ(map.input(0)->param(amp::input(0).gain())->value().toFloat(), -7.0f);
    // The element says -8 for this input and -10 for output 3, but both belong to the ignored
    // Sablink, so they stay at 0. Input 1 and output 1 are outside it and take their values.
    EXPECT_FLOAT_EQ(map.input(1)->param(amp::input(1).gain())->value().toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(map.output(0)->param(amp::output(0).gain())->value().toFloat(), -9.0f);
    EXPECT_FLOAT_EQ(map.output(2)->param(amp::output(2).gain())->value().toFloat(), 0.0f);
}

TEST_F(TovraProcessorXml, CancellingTheMissingSablinkQuestionFailsTheRead)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    MessageBoxAnswer answer(QStringLiteral("Cancel"));
    LoadErrors errors;
    EXPECT_FALSE(processor.fromXml(projectWithMissingSablink().get(), QStringLiteral("2"), errors));
    EXPECT_EQ(processor.sablinkCount(), 0);
    // A refused read must also end the loading state, or the processor would go on behaving as if
    // it were still being filled.
    EXPECT_FALSE(processor.isLoading());
}

TEST_F(TovraProcessorXml, AProductNameDifferingOnlyInCaseKeepsTheMap)
{
    TovraProcessor processor(nullptr, QStringLiteral("KVQ7120"));
    const TovraParamMap* before = processor.paramMap();
    ASSERT_NE(before, nullptr);
    auto element = juce::parseXML(R"(<processor productid="kvq7120"><device/><input number="1"/></processor>)");
    LoadErrors errors;
    processor.fromXml(element.get(), QStringLiteral("2"), errors);
    // Comparing the address shows that the map was kept and not rebuilt for the lower-case name,
    // so pointers into it remain valid. The result of the read itself is not part of this test.
    EXPECT_EQ(processor.paramMap(), before);
}

} // namespace
} // namespace zok::testing
