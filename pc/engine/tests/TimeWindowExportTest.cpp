/*
 * Checks the text a time window exports: coefficient lists, FIR commands, processor lines and the
 * impulse response listing they relate to. The fixture's Window() makes a window from a formula,
 * type and width; Update(true) has to run before ExportSettings so that there are values to write.
 * The expected counts follow from 48 taps per millisecond, so 8 ms gives 384. Formats are compared
 * character by character, because the spaces and line ends are part of what is checked.
 */
#include "TimeWindowFixtures.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// Splits at runs of spaces. Text that ends in a space, as the coefficient lists do, yields an
// empty last word, which is dropped so that the size is the number of values; empty text gives no
// words.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    boost::algorithm::split(words, text, boost::algorithm::is_any_of(" "), boost::algorithm::token_compress_on);
    if (!words.empty() && words.back().empty())
        words.pop_back();
    return words;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}

TEST_F(TimeWindowModel, CoefficientListOfAnEightMillisecondWindow)
{
    XF_TWnd* window = Window("1", XF_TWnd::windowRectangular, 8.0);
    window->Update(true);
    const std::string text = window->ExportSettings(XF_TWnd::exportCoefficientList);
    const std::string header = "FIR  384 384 TRUE";
    ASSERT_EQ(text.substr(0, header.size()), header);
    const std::string values = text.substr(header.size());
    // Each value takes 13 characters, a space, eleven for the number and a space, so value i
    // starts at i * 13.
    ASSERT_EQ(values.size(), 384u * 13u);
    EXPECT_EQ(values.find_first_of("\r\n"), std::string::npos);
    // A unit impulse at time 0, scaled by the sample period.
    EXPECT_EQ(values.substr(0, 13), " 0.000020833 ");
    for (std::size_t i = 1; i < 384; ++i) {
        const std::string field = values.substr(i * 13, 13);
        EXPECT_EQ(field[0], ' ');
        EXPECT_NEAR(std::strtod(field.c_str(), nullptr), 0.0, 1e-9) << i;
    }
}

TEST_F(TimeWindowModel, CoefficientListStartsAtTimeZero)
{
    // An impulse 1 ms late: the listing starts at time 0, not at the first sample.
    const int key = model.AddCurve(new XferFxnDisplay(XferFxn(1.0, 0.001)));
    // The formula refers to the delayed curve by the key the model gave it.
    XF_TWnd* window = Window("#" + std::to_string(key), XF_TWnd::windowRectangular, 8.0);
    window->m_bTrackPropT = false;
    window->Update(true);
    const std::string text = window->ExportSettings(XF_TWnd::exportCoefficientList);
    const std::string values = text.substr(std::string("FIR  384 384 TRUE").size());
    ASSERT_EQ(values.size(), 384u * 13u);
    // 1 ms at 48 taps per millisecond puts the impulse in value 48, counted from 0.
    EXPECT_EQ(values.substr(48 * 13, 13), " 0.000020833 ");
}

TEST(TimeWindowText, ImpulseResponseListsNegativeTimesLast)
{
    // Six points from -2 to 3 ms hold 1 to 6, so time 0 is the third point and the listing starts
    // with 3. The points at -2 and -1 ms move to the end but keep their negative times.
    XferFxn impulse(SweepDef(-0.002, 0.003, 0.0, SweepDef::Linear, 0.001));
    for (int i = 0; i < impulse.GetNumPts(); ++i)
        impulse.At(i) = ecomplex(i + 1.0, 0.0);
    EXPECT_EQ(XF_TWnd::ImpulseResponseText(impulse),
        "Impulse Response\nmsec,Data\n"
        "  0.000000,  3.000000e+00\n"
        "  1.000000,  4.000000e+00\n"
        "  2.000000,  5.000000e+00\n"
        "  3.000000,  6.000000e+00\n"
        "  -2.000000,  1.000000e+00\n"
        "  -1.000000,  2.000000e+00\n");

    // A late axis wraps the other way, its times reduced by the record's length.
    XferFxn late(SweepDef(0.002, 0.004, 0.0, SweepDef::Linear, 0.001));
    for (int i = 0; i < late.GetNumPts(); ++i)
        late.At(i) = ecomplex(-0.5 * (i + 1), 0.0);
    EXPECT_EQ(XF_TWnd::ImpulseResponseText(late),
        "Impulse Response\nmsec,Data\n"
        "  0.000000,  -1.000000e+00\n"
        "  1.000000,  -1.500000e+00\n"
        "  2.000000,  -5.000000e-01\n");
}

TEST(TimeWindowText, SplitFirCoefficientsPutsValuesPastTwoHundredFiftyInTheRest)
{
    // Headings end in \r\n and values in a space and \n, so the splitting has to cope with both
    // line ends.
    std::string text = "Impulse Response\r\nmsec,Data\r\n";
    for (int i = 1; i <= 300; ++i)
        text += "  " + std::to_string(i) + ".000000,  " + std::to_string(i) + "e+00 \n";
    const XF_TWnd::FirCoefficients c = XF_TWnd::SplitFirCoefficients(text);
    EXPECT_EQ(c.count, 300);
    const std::vector<std::string> first = Words(c.first);
    const std::vector<std::string> rest = Words(c.rest);
    ASSERT_EQ(first.size(), 250u);
    ASSERT_EQ(rest.size(), 50u);
    EXPECT_EQ(first.front(), "1e+00");
    // The number is carried over as written; formatting it again would give 2.5e+02.
    EXPECT_EQ(first.back(), "250e+00");
    EXPECT_EQ(rest.front(), "251e+00");
    // Both parts end each value with a space, the last one included.
    EXPECT_EQ(c.first.back(), ' ');
    EXPECT_EQ(c.rest.substr(0, 8), "251e+00 ");

    // Headings without values give a count of 0 and two empty parts, not an error.
    const XF_TWnd::FirCoefficients none = XF_TWnd::SplitFirCoefficients("Impulse Response\nmsec,Data\n");
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.first, "");
    EXPECT_EQ(none.rest, "");
}

TEST_F(TimeWindowModel, FirCommandsCarryTheWindowTaps)
{
    XF_TWnd* window = Window("1", XF_TWnd::windowHann, 8.0);
    window->description = "[1:MFX] Main";
    window->Update(true);
    const std::string taps = window->WindowTapsText();
    // Two heading lines and one line for each of the 384 taps.
    EXPECT_EQ(Count(taps, "\n"), 2u + 384u);

    const std::string text = window->ExportSettings(XF_TWnd::exportFirCommands);
    const std::string head = "/* [1:MFX] Main */ FIR \"blank\" 384 TRUE ";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // Where the second command begins. The first carries 250 taps and this one the other 384 - 250
    // = 134, though the count in the first command is the full 384.
    const std::size_t split = text.find("\r\n/* [1:MFX] Main */ FIREXTRA \"blank\" ");
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> first = Words(text.substr(head.size(), split - head.size()));
    const std::string extra = text.substr(split + std::string("\r\n/* [1:MFX] Main */ FIREXTRA \"blank\" ").size());
    // The closing \r\n is cut off first, since Words splits at spaces only and would count it as a
    // word.
    const std::vector<std::string> rest = Words(extra.substr(0, extra.size() - 2));
    ASSERT_EQ(first.size(), 250u);
    ASSERT_EQ(rest.size(), 134u);
    // The window's peak sits at time 0, the first tap, in the exponent format.
    EXPECT_EQ(first.front(), "1.000000e+00");
}

TEST_F(TimeWindowModel, ProcessorLinesRepeatPerLoudspeakerTag)
{
    // Three samples at 48 per millisecond, which keeps the expected text short.
    XF_TWnd* window = Window("1", XF_TWnd::windowRectangular, 3.0 / 48.0);
    window->m_bPreviewExport = false;
    window->Update(true);
    // Set after Update: the tags are read from the description at export time, so no new update is
    // needed. The number in a tag becomes the SPEAKER line, and MFX and HFX select XOVER2 and
    // XOVER3.
    window->description = "[1:MFX][2:HFX] Main";
    const std::string text = window->ExportSettings(XF_TWnd::exportProcessorLines);
    EXPECT_EQ(window->ExportSettings(3), text);

    // The taps of a unit impulse, 1 and then 0 within rounding, each as written.
    const std::regex tap("_TAP (\\S+)\r\n");
    std::vector<double> values;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tap); it != std::sregex_iterator(); ++it)
        values.push_back(std::strtod((*it)[1].str().c_str(), nullptr));
    // Three taps for each of the two tags, so every third value starts a block and is the 1 of the
    // impulse.
    ASSERT_EQ(values.size(), 6u);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], i % 3 == 0 ? 1.0 : 0.0, 1e-12) << i;
    const auto block = [](const std::string& name) {
        const std::string id = "ePID_SNAPSHOT_" + name + "_FIR384_";
        return id + "ENABLE 1\r\n" + id + "POINTS 3\r\n" + id + "COEFF1_TAP v\r\n" + id + "COEFF2_TAP v\r\n" + id
            + "COEFF3_TAP v\r\n";
    };
    // With the numbers checked above, each is replaced by v so that the rest of the text can be
    // compared exactly. The identifiers keep FIR384 even though POINTS is 3.
    EXPECT_EQ(std::regex_replace(text, tap, "_TAP v\r\n"),
        "SPEAKER: 1\r\n" + block("XOVER2") + "\r\nSPEAKER: 2\r\n" + block("XOVER3"));

    window->description = "Main without tags";
    EXPECT_EQ(window->ExportSettings(XF_TWnd::exportProcessorLines), "");
}

TEST_F(TimeWindowModel, DocumentDataTextCarriesTaggedTimeWindows)
{
    XF_TWnd* window = Window("1", XF_TWnd::windowHann, 1.0);
    window->Update(true);
    // Without a loudspeaker tag the window adds nothing, and only the file heading is left.
    EXPECT_EQ(model.WriteDataText(0), "ZOK_DATA_FILE\n\n");
    window->description = "[1:LFX] Sub";
    const std::string lines = window->ExportSettings(XF_TWnd::exportProcessorLines);
    // An untagged window exports an empty text, so without this the next comparison could pass on
    // two empty strings.
    ASSERT_NE(lines, "");
    EXPECT_EQ(model.WriteDataText(XF_TWnd::exportProcessorLines), lines);
    // Format 0 puts a heading before the window's text and END after it, while the processor lines
    // above come without either.
    EXPECT_EQ(model.WriteDataText(0), "ZOK_DATA_FILE\n\n" + window->ExportSettings(0) + "END\n\n");
}
