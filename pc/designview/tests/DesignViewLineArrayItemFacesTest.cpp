/*
 * Checks how a cabinet's faces are filled: with a plain colour, with a picture from the product's
 * package, or with a loaded model in place of the box. Two tests call the static helpers that
 * choose a face's picture and its texture corners, without any view. The others register a
 * product, hang an array, show it from above and compare the pixel at the array's hang point with
 * the expected colour. Packaged products are written as real zip files into a temporary folder
 * before they are installed. Models load in the background, so those tests wait for a signal and a
 * repaint, or for a logged message.
 */
#include "ArrayItemFixture.h"

#include "designview/DesignViewLineArrayItem.h"

#include "core/SelectionManager.h"
#include "definitions/DefinitionImage.h"
#include "definitions/MeshData.h"
#include "gui/ThemeColors.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// A cube two metres across, in metres.
const char* const cubeObj = "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                            "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                            "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";

// The picture is carried as a std::string because the zip entries take their contents in that
// form.
std::string pngOf(const QColor& colour)
{
    return solidPng(colour).toStdString();
}

class DesignViewLineArrayItemFacesTest : public ArrayItemTest
{
protected:
    // The product in a package of the entries, installed.
    void installPackaged(ZokDefinitionFile product, const std::vector<zipkit::testing::TestEntry>& entries)
    {
        // The product is taken by value, so the path is set on a copy. Naming the package after
        // the ident keeps the packages of two products apart in the one folder, and the file is
        // complete before the product is installed.
        product.package = folder.filePath(product.ident + ".zokdf");
        zipkit::testing::writeFile(product.package.toStdString(), zipkit::testing::buildZip(entries));
        install(product);
    }

    // Before the view shows, the first item's load is watched.
    DesignViewLineArrayItem* show(LineArray* array, bool watchLoad = false)
    {
        makeView(false, ViewMode::Top);
        // The first item is the one returned and watched, so the array needs at least one cabinet:
        // with none this stays null.
        DesignViewLineArrayItem* first = nullptr;
        for (LineArrayItem* module : array->items()) {
            auto* item = new DesignViewLineArrayItem(view.get(), module, nullptr);
            first = first ? first : item;
            view->addItem(item);
        }
        // The connection is made before the view appears, since a load that finished while it was
        // being shown would otherwise go unnoticed. The number of paints so far is noted at that
        // moment.
        if (watchLoad)
            QObject::connect(first->signaler(), &AssImpMeshSignaler::meshLoaded,
                             [this] { paintsAtLoad = view->paintEvents; });
        view->showAndWait();
        QTest::qWait(20);
        return first;
    }

    // The hang point lies on the cabinet as seen from above, so this pixel shows the fill of its
    // top face.
    QRgb centre(const LineArray& array) { return view->frame().pixel(view->pixelOf(array.hangPoint(true))); }

    QTemporaryDir folder;
    // Stays at -1 until the model has loaded, then holds the paint count of that moment, which may
    // be 0.
    int paintsAtLoad = -1;
};

TEST_F(DesignViewLineArrayItemFacesTest, FacePicturesFollowTheViewIndexWithFaceThreeFallingBack)
{
    ZokDefinitionFile product = cabinetProduct({});
    // Picture 4 is left out on purpose, as face 3 is the one with a fallback.
    for (int view : {1, 2, 3, 5, 6}) {
        DefinitionImage image;
        image.view = view;
        image.file = QString("face%1.png").arg(view);
        product.images.append(image);
    }
    // Pictures are numbered from 1 and faces from 0, so face 2 asks for picture 3. The product is
    // captured by reference, so pictures appended or cleared later count in the next call.
    const auto fileOf = [&](int face) {
        const DefinitionImage* image = DesignViewLineArrayItem::faceImage(product, face);
        return image ? image->file : QString("none");
    };
    EXPECT_EQ(fileOf(0), "face1.png");
    EXPECT_EQ(fileOf(2), "face3.png");
    EXPECT_EQ(fileOf(3), "face3.png") << "no picture 4: face 3 takes picture 3";
    EXPECT_EQ(fileOf(4), "face5.png");
    EXPECT_EQ(fileOf(5), "face6.png");
    DefinitionImage fourth;
    fourth.view = 4;
    fourth.file = "face4.png";
    product.images.append(fourth);
    EXPECT_EQ(fileOf(3), "face4.png");
    product.images.clear();
    EXPECT_EQ(fileOf(0), "none");
}

TEST_F(DesignViewLineArrayItemFacesTest, PicturesSpanTheBoxCornersOneFiveFourAndZeroFaceThreeMirrored)
{
    const ZokDefinitionFile product = cabinetProduct({});
    const Plane3D plain = DesignViewLineArrayItem::faceTextureQuad(product, 0);
    EXPECT_EQ(plain, Plane3D({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}));
    EXPECT_EQ(DesignViewLineArrayItem::faceTextureQuad(product, 4), plain);
    // The mirrored face has x replaced by 1 - x: (1, 0) becomes (0, 0), and (0, 1) becomes (1, 1).
    EXPECT_EQ(DesignViewLineArrayItem::faceTextureQuad(product, 3), Plane3D({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));

    ZokDefinitionFile odd = cabinetProduct({});
    // Seven corners are left, too few to take the texture corners from the box.
    odd.geometricData->corners.removeLast();
    EXPECT_EQ(DesignViewLineArrayItem::faceTextureQuad(odd, 0), Plane3D({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}))
        << "a box without eight corners takes the whole picture";
}

TEST_F(DesignViewLineArrayItemFacesTest, ASelectedCabinetFillsInTheHighlightAYellowOneInYellow)
{
    addCabinet({});
    Cabinet heavy;
    heavy.ident = "HEAVY";
    // Apart from the ident this is the only difference from CAB, so the weight is what turns the
    // cabinet yellow.
    heavy.weight = 95.0;
    addCabinet(heavy);
    LineArray* plain = addArray({"CAB"}, {0, 0, 8000});
    LineArray* loaded = addArray({"HEAVY"}, {5000, 0, 8000});
    show(plain);
    auto* second = new DesignViewLineArrayItem(view.get(), loaded->firstItem(), nullptr);
    // This item joins a view that is already showing, hence the short wait for a repaint.
    view->addItem(second);
    QTest::qWait(20);

    const QColor grey = QColor::fromRgbF(0.5, 0.5, 0.5);
    EXPECT_TRUE(colourNear(centre(*plain), grey, 2));
    SelectionManager::instance()->select(plain->firstItem(), false);
    EXPECT_TRUE(colourNear(centre(*plain), view->palette().color(QPalette::Highlight), 2));
    // The selection belongs to the other cabinet, so this one keeps its yellow.
    EXPECT_TRUE(colourNear(centre(*loaded), QColor(215, 215, 0), 2));
}

TEST_F(DesignViewLineArrayItemFacesTest, AnArrayOutsideTheSoloedOnesIsDrawnHalfTransparent)
{
    addCabinet({});
    LineArray* plain = addArray({"CAB"}, {0, 0, 8000});
    LineArray* other = addArray({"CAB"}, {5000, 0, 8000});
    DesignViewLineArrayItem* item = show(plain);
    EXPECT_FALSE(item->isTransparent());
    model.soloArray(other);
    ASSERT_TRUE(runEventLoopUntil([&] { return item->isTransparent(); }, 2000));
    const QColor background = themeColor(QStringLiteral("DesignView"));
    const QRgb seen = centre(*plain);
    // At half opacity the result is the mean of cabinet and background: grey 128 over a background
    // of 50 gives 89. The division drops a half, which the tolerance of 2 absorbs.
    const auto half = [](int a, int b) { return (a + b) / 2; };
    EXPECT_TRUE(colourNear(seen, QColor(half(128, background.red()), half(128, background.green()),
                                        half(128, background.blue())), 2))
        << qRed(seen) << " " << qGreen(seen) << " " << qBlue(seen);
    model.unsoloArray(other);
    ASSERT_TRUE(runEventLoopUntil([&] { return !item->isTransparent(); }, 2000));
}

TEST_F(DesignViewLineArrayItemFacesTest, APackagedPictureShowsOnItsFaceAndTakesTheSelectionTint)
{
    ZokDefinitionFile product = cabinetProduct({});
    DefinitionImage top;
    // Picture 1 belongs to face 0, the top, which is the face that this view looks at.
    top.view = 1;
    top.file = "top.png";
    product.images.append(top);
    installPackaged(product, {{"top.png", pngOf(QColor(0, 0, 255))}});
    LineArray* array = addArray({"CAB"}, {0, 0, 8000});
    show(array);
    EXPECT_TRUE(colourNear(centre(*array), QColor(0, 0, 255), 2)) << "the picture, untinted";
    SelectionManager::instance()->select(array->firstItem(), false);
    const QColor highlight = view->palette().color(QPalette::Highlight);
    // A selected face keeps 70 per cent of the picture and takes 30 per cent of the highlight. For
    // blue 255 under a highlight of 215 that is 178.5 + 64.5 = 243.
    const auto mix = [](int picture, int tint) { return qRound(picture * 0.7 + tint * 0.3); };
    EXPECT_TRUE(colourNear(centre(*array),
                           QColor(mix(0, highlight.red()), mix(0, highlight.green()), mix(255, highlight.blue())), 3));
}

TEST_F(DesignViewLineArrayItemFacesTest, AProductModelIsDrawnOnceLoadedAndABrokenOneLeavesTheBox)
{
    ZokDefinitionFile product = cabinetProduct({});
    product.meshData = std::make_unique<MeshData>();
    product.meshData->file = "cabinet.obj";
    installPackaged(product, {{"cabinet.obj", cubeObj}});
    LineArray* array = addArray({"CAB"}, {0, 0, 8000});
    DesignViewLineArrayItem* item = show(array, true);
    EXPECT_EQ(item->meshName(), "CAB");
    // Two conditions: the load has been reported, and a paint has come after it. The load alone
    // would not prove that the model reaches the screen.
    ASSERT_TRUE(runEventLoopUntil([&] { return paintsAtLoad >= 0 && view->paintEvents > paintsAtLoad; }, 5000))
        << "the load repaints";
    EXPECT_TRUE(item->isLoaded());
    // The two-metre cube reaches well past the 1 m wide box.
    const QImage image = view->frame();
    const QColor background = themeColor(QStringLiteral("DesignView"));
    // 800 mm to the side lies beyond the box, which ends at 500, and within the cube, which ends
    // at 1000, so a colour here comes from the model.
    const QPoint beside = view->pixelOf({0, 800, 8000});
    EXPECT_FALSE(colourNear(image.pixel(beside), background, 2));

    view.reset();
    ZokDefinitionFile broken = cabinetProduct({});
    broken.ident = "BROKEN";
    broken.meshData = std::make_unique<MeshData>();
    broken.meshData->file = "cabinet.obj";
    // The entry exists under the right name but holds plain text, so the import itself fails and
    // not the search for the file.
    installPackaged(broken, {{"cabinet.obj", "this is no model"}});
    LineArray* other = addArray({"BROKEN"}, {0, 0, 8000});
    // Capturing starts before the view is shown, because showing it sets off the load and the
    // message may come at once.
    MessageCapture messages;
    item = show(other);
    ASSERT_TRUE(runEventLoopUntil([&] { return messages.lines.join("\n").contains("could not be imported"); }, 5000));
    EXPECT_FALSE(item->isLoaded());
    EXPECT_TRUE(colourNear(centre(*other), QColor::fromRgbF(0.5, 0.5, 0.5), 2)) << "the box instead";
}

} // namespace
} // namespace zok::testing
