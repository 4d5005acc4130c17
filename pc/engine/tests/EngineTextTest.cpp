/*
 * Checks the engine's text, number, geometry and file helpers by calling them directly and
 * comparing exact strings, counts and values. Rounding, spelling and the handling of empty or
 * malformed input are therefore fixed here. The file tests write into a temporary folder and read
 * the bytes back through Contents, so line ends are compared as they lie on disk. The prompt test
 * installs a dialog object with a fixed answer in EngineDialogs for the length of its scope.
 */
#include "engine/EngineDialogs.h"
#include "engine/EngineFiles.h"
#include "engine/EngineGeometry.h"
#include "engine/EngineText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Opens without the Text flag, so Qt leaves "\r\n" as it is. An unopened file gives a marker text,
// which can't be mistaken for an empty file.
std::string Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
}

// Answers the file dialog with a fixed path.
class ChosenFile : public EngineDialogs
{
public:
    explicit ChosenFile(const QString& path)
        : m_path(path)
    {
        // The destructor installs null, not whatever was there before, so two of these must not
        // overlap in one scope.
        EngineDialogs::Install(this);
    }
    ~ChosenFile() override { EngineDialogs::Install(nullptr); }

    int AskString(const QString&, QString&) override { return Cancel; }
    int ShowWarning(const QString&) override { return Ok; }
    QString AskFileName(const FileRequest& request) override
    {
        // Kept as a copy so that the test can look at the request after the call has returned.
        asked = request;
        return m_path;
    }

    FileRequest asked{};

private:
    QString m_path;
};

}

TEST(EngineText, NumberTexts)
{
    // DoubleToCString rounds to eight significant digits, so -123456789 becomes -1.2345679E+08. A
    // small negative exponent has no leading zero (E-5), a positive one does (E+08), and infinity
    // is written as nan.
    const struct {
        double x;
        const char* text;
    } cases[] = {{100.0, "100"}, {0.5, "0.5"}, {1.5e-5, "1.5E-5"}, {1.5e-10, "1.5E-10"}, {2.5e12, "2.5E+12"},
        {-123456789.0, "-1.2345679E+08"}, {std::nan(""), "nan"}, {HUGE_VAL, "nan"}};
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToCString(c.x), c.text) << c.x;
    // Six significant digits here, against eight above: 1234567 becomes 1.23457E+06.
    EXPECT_EQ(DoubleToString(1.234567e6), "1.23457E+06");
    EXPECT_EQ(DoubleToString(0.25), "0.25");
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(stringToInt("  -17abc"), -17);
    EXPECT_EQ(stringToInt("x"), 0);
    // Halves round away from zero, so -2.5 gives -3. CeilToInt goes upwards instead, and -2.5
    // gives -2.
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(CeilToInt(-2.5), -2);
    EXPECT_EQ(CeilToInt(2.0), 2);
    EXPECT_EQ(CeilToInt(2.1), 3);
    EXPECT_EQ(CeilToInt(0.0), 0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.23456, 2), 1.23);
}

TEST(EngineText, LeadingDecimalsAreDigitsWithASignAPointAndAnExponent)
{
    // The longest numeric start counts and the rest is ignored: "2.5e-1x" gives 0.25, and "0x10"
    // stops at the x and gives 0. A value too large for a double, 1e400, gives 0 and not infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {{" \t-3.5dB", -3.5}, {"+12", 12.0}, {"1E3", 1000.0}, {"2.5e-1x", 0.25}, {".5", 0.5}, {"7.", 7.0},
        {"0x10", 0.0}, {"--1", 0.0}, {"-+1", 0.0}, {"", 0.0}, {"dB", 0.0}, {"1e400", 0.0},
        // Words of infinity and of no number are no digits.
        {"NAN", 0.0}, {"nan", 0.0}, {"-nan", 0.0}, {"nan(123)", 0.0}, {"INF", 0.0}, {"-inf", 0.0},
        {"+Infinity", 0.0}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDecimal(c.text), c.value) << c.text;
}

TEST(EngineText, AddressTags)
{
    // In "[3:7]" the part before the colon is the address and the part after it the token or name.
    const std::string text = "[3:7][3:8] desc";
    std::vector<std::string> tokens;
    EXPECT_EQ(TagBlockTokens(text, tokens), 2);
    EXPECT_EQ(tokens, (std::vector<std::string>{"7", "8"}));
    std::vector<std::string> blocks(2);
    EXPECT_EQ(processorBlockFromName(text, blocks), 2);
    EXPECT_EQ(blocks, (std::vector<std::string>{"OUTPUT7", "OUTPUT8"}));
    // Filled with "x" first, so the empty strings prove that the call overwrote both entries.
    std::vector<std::string> sets(2, "x");
    processorSetFromName(text, sets);
    EXPECT_EQ(sets, (std::vector<std::string>{"", ""}));
    std::vector<std::string> addresses;
    std::vector<std::string> names;
    EXPECT_EQ(ParseTagText(text, addresses, names), 2);
    EXPECT_EQ(addresses, (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(names, (std::vector<std::string>{"7", "8"}));

    // Words after the tag change the result: hfx2 gives XOVER2 when DTSTD follows, but XOVER3 when
    // it doesn't.
    std::vector<std::string> one(1);
    processorBlockFromName("[1:hfx2] DTSTD top", one);
    EXPECT_EQ(one[0], "XOVER2");
    processorSetFromName("[1:hfx2] DTSTD top", one);
    EXPECT_EQ(one[0], "2");
    processorBlockFromName("[1:hfx2] top", one);
    EXPECT_EQ(one[0], "XOVER3");
    processorBlockFromName("[1:A2]", one);
    EXPECT_EQ(one[0], "INPUT1");
    processorBlockFromName("[1:lfx]", one);
    EXPECT_EQ(one[0], "XOVER1");

    std::vector<std::string> comments;
    // Text before the bracket is dropped and a missing closing bracket is added. The second call
    // appends, and the count returned is that of the whole list: 1 + 2 = 3.
    EXPECT_EQ(MakeTagComment("x [open tag", comments), 1);
    EXPECT_EQ(comments[0], "/* [open tag] */");
    EXPECT_EQ(MakeTagComment("[a][b]", comments), 3);
    EXPECT_EQ(comments[2], "/* [b] */");
}

TEST(EngineText, SettingsFields)
{
    // Each comma ends a field, even an empty one, while blanks at the end add none. A closing
    // quote ends its field by itself, so the comma in "q",r then yields an empty field. An
    // unclosed quote gives the rest as one closed field, and its words are then split again.
    const struct {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x y\" z", {"\"x y\"", "z"}},
        {"\"q\",r", {"\"q\"", "", "r"}},
        {"  one\ttwo;three\r\n", {"one", "two", "three"}},
        {"\"open end", {"\"open end\"", "open", "end"}},
        {"\"q\"  ", {"\"q\""}},
        {"a  ", {"a"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        EXPECT_EQ(SplitFields(c.line, out), static_cast<int>(c.fields.size())) << c.line;
        EXPECT_EQ(out, c.fields) << c.line;
    }
    // A blank line returns 0 and leaves the list as it was, so a caller must go by the count and
    // not by the list.
    std::vector<std::string> kept = {"k"};
    EXPECT_EQ(SplitFields("   \t", kept), 0);
    EXPECT_EQ(kept, std::vector<std::string>{"k"});
}

// Descriptions and settings lines come from files: a long one of many tags or
// fields is read in one pass, not copied or searched again for each.
TEST(EngineText, LongTextsAreReadInOnePass)
{
    // The comma after the last of the 100000 fields opens one more, empty field, hence 100001.
    std::string line;
    for (int i = 0; i < 100000; ++i)
        line += std::string(59, 'x') + ",";
    std::vector<std::string> fields;
    EXPECT_EQ(SplitFields(line, fields), 100001);
    EXPECT_TRUE(fields.back().empty());
    // These tags have no opening bracket, yet each one counts: the colon and the closing bracket
    // are enough.
    std::string tags;
    for (int i = 0; i < 50000; ++i)
        tags += std::string(76, 'd') + ":hfx]";
    std::vector<std::string> blocks;
    EXPECT_EQ(processorBlockFromName(tags, blocks), 50000);
    EXPECT_EQ(blocks.back(), "XOVER3");
}

TEST(EngineText, GeometryAndLists)
{
    double distance = 0;
    double angle = 0;
    CartesianToPolar(1, 1, 0, 0, distance, angle);
    EXPECT_DOUBLE_EQ(distance, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(angle, 45.0);
    // Starts at 9 to show that a vertical line, x = 1 for both points, leaves the results
    // untouched.
    double slope = 9;
    double intercept = 9;
    EXPECT_FALSE(LineFromPoints(1, 0, 1, 5, slope, intercept));
    EXPECT_EQ(slope, 9);
    EXPECT_TRUE(LineFromPoints(0, 1, 2, 5, slope, intercept));
    EXPECT_DOUBLE_EQ(slope, 2);
    EXPECT_DOUBLE_EQ(intercept, 1);
    // The line at 45 degrees through the origin meets the vertical x = 2 at (2, 2). The y gets a
    // tolerance because 90 degrees has no exact value in radians.
    const PlanePoint crossing = IntersectLinesAtAngles({0, 0}, 45, {2, 0}, 90);
    EXPECT_DOUBLE_EQ(crossing.x, 2);
    EXPECT_NEAR(crossing.y, 2, 1e-12);
    EXPECT_FALSE(std::isfinite(IntersectLines(1, 0, 1, 1).x));

    // An empty list gives the largest finite single-precision number, negative for the maximum, so
    // any ordinary value would replace it.
    EXPECT_EQ(MaxValue(nullptr, 0), -3.4028234663852886e38);
    EXPECT_EQ(MinOfList({}), 3.4028234663852886e38);
    double values[] = {1.0, 0.1, 3.0};
    EXPECT_EQ(MaxValue(values, 3), 3.0);
    // The result passes through single precision, so it equals 0.1f widened to double and not 0.1.
    EXPECT_EQ(MinValue(values, 3), static_cast<double>(0.1f));
    EXPECT_EQ(ReverseValues(values, 3), 3);
    EXPECT_EQ(values[0], 3.0);
    // The distance must be smaller than the tolerance, so a tolerance of 0 misses even an equal
    // value.
    EXPECT_EQ(FindNearValue({1.0, 2.0}, 2.0, 0.0), -1);
    EXPECT_EQ(FindNearValue({1.0, 2.0}, 2.05, 0.1), 1);
    std::vector<double> counts;
    CountNearValues({1.0, 1.05, 3.0}, {1.0, 5.0}, counts, 0.1);
    EXPECT_EQ(counts, (std::vector<double>{2.0, 0.0}));
    // 10.05 is dropped for the 10.0 already listed, and 1.01 for the 1.0 just added. The result,
    // 3, is the new length of the list, not the 2 values added.
    std::vector<double> distinct = {10.0};
    EXPECT_EQ(AppendDistinctValues({10.05, 1.0, 1.01, 2.0}, distinct, 0.1), 3);
    EXPECT_EQ(distinct, (std::vector<double>{10.0, 1.0, 2.0}));
}

TEST(EngineTextFiles, WritesWindowsLinesAndReplacesOnlyWhenWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("settings.txt");
    // A line end that is already "\r\n" must not become "\r\r\n"; only the bare "\n" gains a
    // carriage return.
    EXPECT_TRUE(WriteTextFile(path.toStdString(), "one\r\ntwo\n", false));
    EXPECT_EQ(Contents(path), "one\r\ntwo\r\n");
    EXPECT_TRUE(WriteTextFile(path.toStdString(), "three\n", true));
    EXPECT_EQ(Contents(path), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(WriteTextFile(path.toStdString(), "new\n", false));
    EXPECT_EQ(Contents(path), "new\r\n");

    EXPECT_FALSE(WriteTextFile(folder.filePath("missing/x.txt").toStdString(), "x", false));
    EXPECT_FALSE(WriteTextFile(folder.filePath("missing/x.txt").toStdString(), "x", true));
    // A folder in the way: nothing can be written, and the failure is reported.
    EXPECT_FALSE(WriteTextFile(folder.path().toStdString(), "x", false));

    // A device that takes nothing: the old file would have been lost before the
    // write failed; here the write is refused as a whole.
    if (QFile::exists("/dev/full")) {
        EXPECT_FALSE(WriteTextFile("/dev/full", std::string(1 << 16, 'x'), true));
    }
}

TEST(EngineTextFiles, PromptLeavesTheChosenFileAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("export.etx");
    ASSERT_TRUE(WriteTextFile(path.toStdString(), "kept\n", false));
    ChosenFile dialogs(path);
    // The first argument, false, asks for a file to save to, which the request shows as open being
    // false.
    EXPECT_EQ(PromptForFile(false, "LMS", "etx", "export.etx", folder.path().toStdString(), nullptr),
        path.toStdString());
    EXPECT_FALSE(dialogs.asked.open);
    EXPECT_EQ(dialogs.asked.extension, "etx");
    EXPECT_EQ(dialogs.asked.initialFolder, folder.path());
    EXPECT_EQ(Contents(path), "kept\r\n");
}
