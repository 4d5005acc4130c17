/*
 * Pins the text form of CameraState: seven numbers with nine decimals, joined by "|". The cases
 * write with toText() and read with fromText(), then compare mostly whole texts, so a changed
 * order or default shows up.
 */
#include "core/CameraState.h"

#include <gtest/gtest.h>

using namespace zok;

namespace {

TEST(CameraState, DefaultTextIsTheNewVenueCamera)
{
    EXPECT_EQ(CameraState().toText(),
              QStringLiteral("0.000000000|0.000000000|0.000000000|0.000000000|0.261799395|-1.308996916|0.500000000"));
}

TEST(CameraState, TextRoundTripsAllSevenNumbers)
{
    CameraState camera;
    camera.target = Point3D(1234.5f, -20000.25f, 3.0f);
    camera.spare = 7.0f;
    camera.elevation = -1.25f;
    camera.azimuth = 0.75f;
    camera.zoom = 12.5f;
    CameraState read;
    // The reading camera starts from the defaults, and the seven values set above differ from
    // them, so a number lost on the way shows in the comparison.
    read.fromText(camera.toText());
    EXPECT_EQ(read.toText(), camera.toText());
    EXPECT_EQ(read.target, camera.target);
    EXPECT_EQ(read.zoom, 12.5f);
}

TEST(CameraState, OnlySevenPartsAreRead)
{
    const QString unchanged = CameraState().toText();
    // With the wrong count nothing is taken over: "1|2|3" must not fill in the target.
    for (const char* text : {"1|2|3", "", "1|2|3|4|5|6|7|8", "1|2|3|4|5|6"}) {
        CameraState camera;
        camera.fromText(QString::fromLatin1(text));
        EXPECT_EQ(camera.toText(), unchanged) << text;
    }

    CameraState camera;
    // The count is right here, so "wide" reads as 0 and replaces the default zoom of 0.5.
    camera.fromText(QStringLiteral("1|2|3|4|5|6|wide"));
    EXPECT_EQ(camera.toText(),
              QStringLiteral("1.000000000|2.000000000|3.000000000|4.000000000|5.000000000|6.000000000|0.000000000"));
    // Empty parts count and read as 0.
    camera.fromText(QStringLiteral("||||||"));
    EXPECT_EQ(camera.zoom, 0.0f);
    EXPECT_EQ(camera.target, Point3D());
}

} // namespace
