#include "devices/tarix/services/TovraParameterXML.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace {

using zok::TovraParameterXML;

TEST(TovraParameterXML, ParseErrorIsReportedWithItsPositionAndKeepsTheOldContents)
{
    TovraParameterXML parameters;
    EXPECT_TRUE(parameters.isEmpty());
    ASSERT_TRUE(parameters.read("<tarix><param id='1'/></tarix>"));
    EXPECT_EQ(parameters.definitions().documentElement().tagName(), "tarix");

    QStringList lines;
    bool read = false;
    {
        zok::testing::MessageCapture capture;
        read = parameters.read("<tarix>\n<param>");
        lines = capture.lines;
    }

    EXPECT_FALSE(read);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("TovraParameterXML: parse error")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(": line 2")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(": column")) << lines[0].toStdString();
    EXPECT_EQ(parameters.definitions().documentElement().tagName(), "tarix");

    TovraParameterXML copy;
    copy = parameters;
    EXPECT_FALSE(copy.isEmpty());
}

} // namespace
