#include "core/tests/SettingsFixture.h"
#include "model/Drawing.h"

#include "VenueTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zok::Drawing;
using zok::LoadErrors;
using zok::Point3D;
using zok::testing::parseXml;

void writeImage(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Drawings read in a program whose open project lies in a folder of its own.
class DrawingFile : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ASSERT_TRUE(QDir(root.path()).mkpath("project"));
        projectFolder = QDir(root.filePath("project"));
        settings->setValue("currentFile", projectFolder.filePath("hall.zoksonoplexis"));
    }

    static std::unique_ptr<Drawing> read(const char* xml, bool expected = true)
    {
        auto drawing = std::make_unique<Drawing>();
        LoadErrors errors;
        EXPECT_EQ(drawing->fromXml(parseXml(xml).get(), "2", errors), expected) << xml;
        return drawing;
    }

    QTemporaryDir root;
    QDir projectFolder;
};

TEST_F(DrawingFile, RotationIsReadInQuarterTurnsAndWrittenInDegrees)
{
    const struct
    {
        const char* degrees;
        int quarterTurns;
        int written;
    } cases[] = {{"90", 1, 90}, {"100", 1, 90}, {"315", 0, 0}, {"-90", 0, 0}, {"180", 2, 180},
                 {"225", 3, 270}, {"44", 0, 0},  {"99999999999", 0, 0}};
    for (const auto& c : cases) {
        const juce::String xml = juce::String("<drawing width=\"400\" height=\"300\" rotation=\"") + c.degrees + "\"/>";
        const auto drawing = read(xml.toRawUTF8());
        EXPECT_EQ(drawing->rotation(), c.quarterTurns) << c.degrees;
        EXPECT_EQ(drawing->toXml()->getIntAttribute("rotation"), c.written) << c.degrees;
    }
}

TEST_F(DrawingFile, PlaneAndFlipTexts)
{
    const struct
    {
        const char* attributes;
        zok::ViewProjection plane;
        int flip;
        const char* planeWritten;
        const char* flipWritten;
    } cases[] = {
        {R"(plane="xz" flip="vh")", zok::drawingPlaneXZ, Drawing::FlipBoth, "XZ", "HV"},
        {R"(plane="XY" flip="h")", zok::drawingPlaneXY, Drawing::FlipHorizontal, nullptr, "H"},
        {R"(plane="Yz" flip="V")", zok::drawingPlaneYZ, Drawing::FlipVertical, "YZ", "V"},
        {R"(plane="side" flip="x")", zok::drawingPlaneXY, Drawing::FlipNone, nullptr, nullptr},
        {R"(plane="")", zok::drawingPlaneXY, Drawing::FlipNone, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const juce::String xml = juce::String("<drawing width=\"400\" height=\"300\" ") + c.attributes + "/>";
        const auto drawing = read(xml.toRawUTF8());
        EXPECT_EQ(drawing->plane(), c.plane) << c.attributes;
        EXPECT_EQ(drawing->flip(), c.flip) << c.attributes;
        const auto element = drawing->toXml();
        EXPECT_EQ(element->hasAttribute("plane"), c.planeWritten != nullptr) << c.attributes;
        if (c.planeWritten) {
            EXPECT_EQ(element->getStringAttribute("plane"), c.planeWritten);
        }
        EXPECT_EQ(element->hasAttribute("flip"), c.flipWritten != nullptr) << c.attributes;
        if (c.flipWritten) {
            EXPECT_EQ(element->getStringAttribute("flip"), c.flipWritten);
        }
    }
}

TEST_F(DrawingFile, FractionsAreClampedAndDamagedNumbersTakeTheirDefaults)
{
    const auto drawing = read(R"(<drawing width="2000" height="1000" opacity="1.5">)"
                              R"(<ruler Srely="-0.5" Srelx="1.5" Erely="nan" Erelx="0.75" visible="1"/>)"
                              R"(<position rely="2" relx="-1" visible="yes" x="inf" y="0" z="0"/></drawing>)");
    EXPECT_EQ(drawing->rulerStart().u, 0.0f);
    EXPECT_EQ(drawing->rulerStart().v, 1.0f);
    EXPECT_EQ(drawing->rulerEnd().u, 0.0f);
    EXPECT_EQ(drawing->rulerEnd().v, 0.75f);
    EXPECT_TRUE(drawing->isRulerVisible());
    EXPECT_EQ(drawing->position().u, 1.0f);
    EXPECT_EQ(drawing->position().v, 0.0f);
    EXPECT_TRUE(drawing->isPositionVisible());
    EXPECT_EQ(drawing->opacity(), 1.0f);
    // A point that is no number reads as the origin.
    EXPECT_EQ(drawing->positionPoint(), Point3D(0, 0, 0));

    for (const char* bad : {R"(<drawing width="0" height="1000"/>)", R"(<drawing width="2000"/>)",
                            R"(<drawing/>)", R"(<drawing width="2000" height="0"/>)"})
        read(bad, false);
}

TEST_F(DrawingFile, ADrawingWhoseImageIsMissingComesBackHidden)
{
    writeImage(projectFolder.filePath("plan.png"), 20, 10);
    struct
    {
        const char* xml;
        bool hidden;
    } cases[] = {
        {R"(<drawing filename="gone.png" width="20" height="10" hidden="0"/>)", true},
        {R"(<drawing filename="plan.png" width="20" height="10" hidden="0"/>)", false},
        {R"(<drawing filename="plan.png" width="20" height="10" hidden="1"/>)", true},
    };
    for (const auto& c : cases) {
        const auto drawing = read(c.xml);
        EXPECT_EQ(drawing->isHidden(), c.hidden) << c.xml;
        EXPECT_EQ(drawing->toXml()->getStringAttribute("hidden"), c.hidden ? "1" : "0");
    }
}

TEST_F(DrawingFile, WrittenAndReadBackTheDrawingIsTheSame)
{
    writeImage(projectFolder.filePath("section.png"), 40, 30);
    Drawing drawing(projectFolder.filePath("section.png"), 40, 30);
    ASSERT_FALSE(drawing.isImageMissing());
    EXPECT_EQ(drawing.image().size(), QSize(40, 30));
    drawing.setName("Section A");
    drawing.setRulerPointFromPoint({1000, -3000, 0}, Drawing::RulerEnd::Start);
    drawing.setRulerPointFromPoint({9000, 3000, 0}, Drawing::RulerEnd::End);
    drawing.setPositionFromPoint({2500, 1250, 0});
    ASSERT_TRUE(drawing.setRulerLength(12345.5f));
    ASSERT_TRUE(drawing.setPlane(zok::drawingPlaneYZ));
    drawing.setRotation(3);
    drawing.setFlip(Drawing::FlipVertical);
    drawing.setPosition({-1500, 2750.25f, 4000});
    drawing.setMovementLocked(true);

    const auto element = zok::testing::throughFile(*drawing.toXml());
    ASSERT_NE(element, nullptr);
    const char* order[] = {"name", "hidden", "filename", "width", "height", "opacity", "rotation", "plane", "flip"};
    ASSERT_EQ(element->getNumAttributes(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(element->getAttributeName(i), order[i]);
    ASSERT_EQ(element->getNumChildElements(), 3);
    EXPECT_EQ(element->getChildElement(0)->getTagName(), "node");
    EXPECT_EQ(element->getChildElement(1)->getTagName(), "position");
    EXPECT_EQ(element->getChildElement(2)->getTagName(), "ruler");
    // Numbers are written in the C locale whatever the user's.
    for (const auto* child : element->getChildIterator())
        for (int i = 0; i < child->getNumAttributes(); ++i)
            EXPECT_FALSE(child->getAttributeValue(i).containsChar(',')) << child->getAttributeName(i);

    Drawing back;
    LoadErrors errors;
    ASSERT_TRUE(back.fromXml(element.get(), "2", errors));
    EXPECT_EQ(back.name(), "Section A");
    EXPECT_EQ(back.plane(), zok::drawingPlaneYZ);
    EXPECT_EQ(back.rotation(), 3);
    EXPECT_EQ(back.flip(), Drawing::FlipVertical);
    EXPECT_TRUE(back.isMovementLocked());
    EXPECT_EQ(back.getId(true), drawing.getId(false));
    EXPECT_NEAR(back.rulerLength(), 12345.5f, 0.05f);
    zok::testing::expectNear(back.positionPoint(), {-1500, 2750.25f, 4000}, 0.05f);
    for (int i = 0; i < 4; ++i)
        zok::testing::expectNear(back.corners().corner(i), drawing.corners().corner(i), 0.05f);
}

TEST_F(DrawingFile, ImagesAreLookedUpBesideTheProjectFirstAndThenByTheirOwnPath)
{
    writeImage(projectFolder.filePath("hall.png"), 30, 20);
    writeImage(root.filePath("elsewhere.png"), 8, 6);
    writeBytes(projectFolder.filePath("broken.png"), "no picture");
    writeImage(root.filePath("secret.png"), 5, 5);
    const QString own = root.filePath("own");
    ASSERT_TRUE(QDir(root.path()).mkpath("own"));
    writeImage(own + "/broken.png", 7, 7);

    struct
    {
        QString path;
        QSize size;
    } cases[] = {
        {"C:\\plans\\hall.png", {30, 20}},
        {"/far/away/hall.png", {30, 20}},
        {root.filePath("elsewhere.png"), {8, 6}},
        // Not a picture beside the project: the path itself is tried next.
        {own + "/broken.png", {7, 7}},
        // Only the file name is joined to the project's folder.
        {"..\\secret.png", {}},
        {"project\\..", {}},
        {"C:\\plans\\gone.png", {}},
        {root.path(), {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Drawing drawing(c.path, 4, 3);
        EXPECT_EQ(drawing.isImageMissing(), c.size.isEmpty()) << c.path.toStdString();
        EXPECT_EQ(drawing.image().size(), c.size.isEmpty() ? QSize(0, 0) : c.size) << c.path.toStdString();
    }

    settings->remove("currentFile");
    EXPECT_TRUE(Drawing("C:\\plans\\hall.png", 4, 3).isImageMissing());
    EXPECT_FALSE(Drawing(root.filePath("elsewhere.png"), 4, 3).isImageMissing());
}

TEST_F(DrawingFile, AnImageThatCannotBeReadAnyMoreLeavesNoPictureBehind)
{
    const QString path = projectFolder.filePath("plan.png");
    writeImage(path, 20, 10);
    Drawing drawing(path, 20, 10);
    ASSERT_FALSE(drawing.image().isNull());
    ASSERT_TRUE(QFile::remove(path));
    drawing.init(path, 20, 10);
    EXPECT_TRUE(drawing.isImageMissing());
    EXPECT_TRUE(drawing.image().isNull());
}

} // namespace
