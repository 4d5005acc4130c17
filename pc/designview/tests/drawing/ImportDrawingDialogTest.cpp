/*
 * Drives an ImportDrawingDialog through simulated mouse and keyboard input and checks what it
 * shows and which Drawing it puts into a venue. The fixture replaces the program's file prompt
 * with a function that records each request and replies from a queue of paths, so an import is
 * queued first and then set off by the dialog's own button. Tests read the result from the
 * dialog's widgets, from its DrawingViewer and from the model's drawing list. Lengths are
 * millimetres in the code and metres in the widgets, which is why a scale of 5 on a 2000 pixel
 * wide image reads 10.0m.
 */
#include "DrawingTestSupport.h"

#include "core/WorkspaceSettings.h"
#include "designview/DrawingViewer.h"
#include "designview/ImportDrawingDialog.h"
#include "gui/FileDialogs.h"
#include "model/Drawing.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace zok {
namespace {

using testing::distinctImage;
using testing::headerOnlyPng;
using testing::MessageBoxAnswers;
using testing::pickContextEntry;
using testing::savedImage;

// Object names for child(). These widgets must be disabled while no image is loaded and enabled
// after an import, so a new control that needs an image belongs in this list.
const char* const controlsOfAnImage[] = {"editName",  "comboImportPlane", "dblRulerLength", "dblPositionX",
                                         "dblPositionY", "btnZoomIn",     "btnZoomOut",     "btnZoom11",
                                         "btnZoomFit", "toolRotCC",       "toolRotC",       "toolFlipH",
                                         "toolFlipV",  "btnAccept"};
// These stay enabled without an image, since a file must still be pickable and the dialog still
// closable.
const char* const controlsWithoutAnImage[] = {"editImportDrawing", "btnImportDrawing", "tabWidget", "btnCancel"};

// Owns a model, a dialog on that model's venue and the queue of prompt answers. GoogleTest builds
// a new fixture for each test, so nothing placed or queued carries over from one test to the next.
class ImportDrawingDialogTest : public ::testing::Test
{
protected:
    // The dialog is a member and so already exists when this runs; the import folder and the
    // chooser therefore have to take effect at the time of an import, not at construction.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        WorkspaceSettings::instance()->settings->setValue("importDir", folder.path());
        // The lambda holds a pointer to this fixture and reads its queue. With nothing queued it
        // returns an empty path instead of blocking on a real prompt.
        setFileDialogChooser([this](const FileDialogRequest& request) {
            prompts.push_back(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        dialog.show();
    }

    // The chooser outlives the fixture unless it is cleared here, and its captured pointer would
    // then dangle.
    void TearDown() override { setFileDialogChooser(nullptr); }

    // A missing widget is reported by name, but the null pointer is still returned: the fatal
    // ASSERT macros only work in functions returning void. Callers dereference the result
    // directly.
    template <typename Widget>
    Widget* child(const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Fetched from the dialog on each call, so no pointer is kept across imports.
    DrawingViewer* viewer() { return dialog.viewer(); }

    // Picks the file through the dialog's own button and file prompt.
    void importFile(const QString& path)
    {
        // The answer must be queued before the click, because the chooser takes it while the click
        // is being handled.
        answers << path;
        QTest::mouseClick(child<QPushButton>("btnImportDrawing"), Qt::LeftButton);
    }

    void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }

    // Enters a value as a user would: Ctrl+A selects the old text so that the typing replaces it,
    // and Return commits the entry. Setting the value directly would skip the key handling that
    // these tests want to cover.
    void typeInto(const char* box, const QString& text)
    {
        auto* field = child<QDoubleSpinBox>(box);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Clicks the middle of the tab instead of setting the current index, so the dialog sees the
    // same signals as from a user.
    void showTab(int index)
    {
        QTabBar* bar = child<QTabWidget>("tabWidget")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    // Through the viewer's context menu, at the centre of a pixel of the shown image.
    void placeAtPixel(const char* entry, int x, int y)
    {
        // The added half aims at the middle of the pixel: pixel (2, 3) becomes image point (2.5,
        // 3.5), which leaves room for rounding to whole widget positions. The assertion ends only
        // this helper, not the calling test.
        ASSERT_TRUE(pickContextEntry(viewer(), viewer()->toWidget(QPointF(x + 0.5, y + 0.5)), entry)) << entry;
    }

    QString text(const char* label) { return child<QLabel>(label)->text(); }

    // Returns a copy of the list, while the pointers in it still refer to the drawings owned by
    // the model. A copy taken before an import does not grow with it.
    std::vector<Drawing*> drawings() const { return model.venue()->drawings().drawings(); }

    // Describes a dialog without an image, whether it was never given one or lost it through a
    // failed import. A scale of 1 and an empty size label show that nothing of an earlier image
    // remains.
    void expectEmptyState()
    {
        EXPECT_EQ(dialog.windowTitle(), "Import Drawing");
        for (const char* name : controlsOfAnImage)
            EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
        for (const char* name : controlsWithoutAnImage)
            EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
        EXPECT_EQ(dialog.scale(), 1.0f);
        EXPECT_EQ(text("lblDimensions"), QString());
    }

    // The tool buttons' themed images, as the program has them.
    const bool resources = (initSonoplexisResources(), true);
    QTemporaryDir folder;
    // Declared before the dialog, which receives its venue, and hence destroyed after it.
    Model model;
    ImportDrawingDialog dialog{nullptr, model.venue()};
    QStringList answers;
    std::vector<FileDialogRequest> prompts;
};

TEST_F(ImportDrawingDialogTest, WithoutAFileOnlyTheFileControlsTheTabsAndCancelWork)
{
    expectEmptyState();
    EXPECT_EQ(text("lblZoomPercent"), "2400%");
    EXPECT_EQ(child<QTabWidget>("tabWidget")->currentWidget(), child<QWidget>("tabSize"));
    EXPECT_EQ(viewer()->parentWidget(), child<QWidget>("widgetImage"));
    saveShot(&dialog, QStringLiteral("import-drawing-empty"));

    // An empty path as the answer still records a request, but must load nothing and leave the
    // dialog in its empty state.
    importFile(QString());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].caption, "Open");
    EXPECT_EQ(prompts[0].folder, folder.path());
    EXPECT_EQ(prompts[0].filter, "Drawings (*.bmp *.gif *.jpeg *.jpg *.png);;Bitmap (*.bmp);;GIF (*.gif);;"
                                 "JPEG (*.jpeg *.jpg);;PNG (*.png)");
    expectEmptyState();

    click("btnCancel");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isAccepted());
    EXPECT_TRUE(drawings().empty());
}

TEST_F(ImportDrawingDialogTest, ANewImageIsTenMetresWideAndTheRulerAndZoomFollowTheUser)
{
    // At 2000 pixels for 10 m the scale is 10000 / 2000 = 5 mm per pixel, and the height is 1500 x
    // 5 = 7500 mm. The ruler's 3.3 m are 3300 / 5 = 660 pixels.
    const QString path = savedImage(folder.path(), "plan.png", distinctImage(2000, 1500));
    importFile(path);

    EXPECT_EQ(child<QLineEdit>("editImportDrawing")->text(), path);
    EXPECT_EQ(child<QLineEdit>("editName")->text(), "plan.png");
    EXPECT_EQ(dialog.windowTitle(), "Import Drawing - plan.png");
    for (const char* name : controlsOfAnImage)
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_FLOAT_EQ(dialog.scale(), 5.0f);
    EXPECT_EQ(child<QDoubleSpinBox>("dblRulerLength")->text(), "3.3m");
    EXPECT_EQ(text("lblDimensions"), "Size(XY): 10.0m x 7.5m");
    // The label cuts the percentage off instead of rounding it: a zoom factor of 0.456 would read
    // 45%.
    EXPECT_EQ(text("lblZoomPercent"), QStringLiteral("%1%").arg(int(viewer()->zoomFactor() * 100.0f)));
    saveShot(&dialog, QStringLiteral("import-drawing-size"));

    click("btnZoom11");
    EXPECT_EQ(text("lblZoomPercent"), "100%");
    click("btnZoomOut");
    EXPECT_EQ(text("lblZoomPercent"), "70%");
    // From 70% the first click returns to 100% and the second reaches 150%, so zooming out and in
    // again meets the same steps.
    click("btnZoomIn");
    click("btnZoomIn");
    EXPECT_EQ(text("lblZoomPercent"), "150%");
    click("btnZoomFit");
    EXPECT_LT(viewer()->zoomFactor(), 0.7f);

    // A typed length keeps the ruler and rescales the drawing.
    const QPointF end = viewer()->rulerEnd();
    // The ruler still spans 660 pixels, so 6600 / 660 gives 10 mm per pixel and the 2000 x 1500
    // image becomes 20 m x 15 m.
    typeInto("dblRulerLength", "6.6");
    EXPECT_FLOAT_EQ(dialog.scale(), 10.0f);
    EXPECT_EQ(viewer()->rulerEnd(), end);
    EXPECT_EQ(text("lblDimensions"), "Size(XY): 20.0m x 15.0m");

    // A dragged ruler keeps the scale and shows its new length.
    const QPointF from = viewer()->toWidget(end);
    QTest::mousePress(viewer(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    testing::moveMouse(viewer(), from + QPointF(60, 0));
    QTest::mouseRelease(viewer(), Qt::LeftButton, Qt::NoModifier, (from + QPointF(60, 0)).toPoint());
    const float pixels = float(viewer()->rulerEnd().x() - viewer()->rulerStart().x());
    // The fitted zoom is below 0.7, so 60 widget pixels are more than 85 image pixels. Added to
    // the 660 from before, that is about 745 or more, and 700 proves that the end really moved.
    ASSERT_GT(pixels, 700.0f);
    EXPECT_FLOAT_EQ(dialog.scale(), 10.0f);
    EXPECT_FLOAT_EQ(dialog.rulerLength(), 10.0f * pixels);
    // The expected text comes from the measured ruler, because the fitted zoom, and with it the
    // new length, depends on the size of the viewer.
    EXPECT_EQ(child<QDoubleSpinBox>("dblRulerLength")->text(),
              QString::number(10.0f * pixels / 1000.0f, 'f', 1) + "m");
    EXPECT_EQ(text("lblDimensions"), "Size(XY): 20.0m x 15.0m");

    // The tool buttons turn and mirror the shown image.
    click("toolRotCC");
    // Rotation counts quarter turns counter-clockwise, modulo 4. The two clockwise clicks that
    // follow go from 1 to 0 and on to 3.
    EXPECT_EQ(viewer()->rotation(), 1);
    click("toolRotC");
    click("toolRotC");
    EXPECT_EQ(viewer()->rotation(), 3);
    click("toolFlipH");
    click("toolFlipV");
    // The two mirrors are independent and add up in one value, so both together give 3.
    EXPECT_EQ(viewer()->flip(), 3);
}

TEST_F(ImportDrawingDialogTest, ThePlaneRelabelsAndResetsThePosition)
{
    importFile(savedImage(folder.path(), "plan.png", distinctImage(2000, 1500)));
    showTab(ImportDrawingDialog::PositionTab);
    saveShot(&dialog, QStringLiteral("import-drawing-position"));
    auto* combo = child<QComboBox>("comboImportPlane");
    // Walks the plane list down twice and up twice from its first entry, so XZ is reached from
    // both sides and XY on the way back.
    const struct
    {
        Qt::Key key;
        const char* x;
        const char* y;
        const char* size;
    } steps[] = {{Qt::Key_Down, "X", "Z", "Size(XZ): 10.0m x 7.5m"},
                 {Qt::Key_Down, "Y", "Z", "Size(YZ): 10.0m x 7.5m"},
                 {Qt::Key_Up, "X", "Z", "Size(XZ): 10.0m x 7.5m"},
                 {Qt::Key_Up, "X", "Y", "Size(XY): 10.0m x 7.5m"}};
    for (const auto& step : steps) {
        // Both boxes are filled again on each pass. Otherwise the zeros expected after the key
        // press would already be there from the pass before and prove nothing.
        typeInto("dblPositionX", "2");
        typeInto("dblPositionY", "3");
        ASSERT_EQ(child<QDoubleSpinBox>("dblPositionY")->value(), 3.0);
        QTest::keyClick(combo, step.key);
        EXPECT_EQ(child<QDoubleSpinBox>("dblPositionX")->value(), 0.0) << step.size;
        EXPECT_EQ(child<QDoubleSpinBox>("dblPositionY")->value(), 0.0);
        EXPECT_EQ(text("lblPositionX"), step.x);
        EXPECT_EQ(text("lblPositionY"), step.y);
        EXPECT_EQ(text("lblDimensions"), step.size);
    }
}

TEST_F(ImportDrawingDialogTest, AcceptPlacesTheDrawingInTheChosenPlane)
{
    // Typed positions of 2 and 3 m become 2000 and 3000 mm on the two axes of the plane, and the
    // third axis gets a distance of 100000 mm, negative for XZ. The last case selects index 2 like
    // the one before it, but with the item's text replaced, and expects XY: the outcome hangs on
    // the text as well as on the index.
    const struct
    {
        int planeIndex;
        // Replaces the plane's item text, as a translation would.
        const char* itemText;
        const char* name;
        Point3D expected;
        ViewProjection plane;
    } cases[] = {{1, nullptr, "Ground floor", {2000, -100000, 3000}, drawingPlaneXZ},
                 {0, nullptr, "", {2000, 3000, 100000}, drawingPlaneXY},
                 {2, nullptr, "Front", {100000, 2000, 3000}, drawingPlaneYZ},
                 {2, "Vorderansicht (YZ)", "Front", {2000, 3000, 100000}, drawingPlaneXY}};
    const QString path = savedImage(folder.path(), "plan.png", distinctImage(2000, 1500));
    for (const auto& c : cases) {
        // A model and dialog of their own for each case keep the replaced item text and the placed
        // drawing out of the next one. The fixture's chooser still answers, since it is not tied
        // to one dialog.
        Model document;
        ImportDrawingDialog importer(nullptr, document.venue());
        importer.show();
        answers << path;
        QTest::mouseClick(importer.findChild<QPushButton*>("btnImportDrawing"), Qt::LeftButton);
        auto* combo = importer.findChild<QComboBox*>("comboImportPlane");
        if (c.itemText)
            combo->setItemText(c.planeIndex, QString::fromUtf8(c.itemText));
        combo->setCurrentIndex(c.planeIndex);
        auto* name = importer.findChild<QLineEdit*>("editName");
        // The import has filled in "plan.png" as the name. It is deleted first, so that the case
        // with an empty name really leaves the box empty.
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, c.name);
        importer.findChild<QDoubleSpinBox*>("dblPositionX")->setValue(2.0);
        importer.findChild<QDoubleSpinBox*>("dblPositionY")->setValue(3.0);
        QTest::mouseClick(importer.findChild<QPushButton*>("btnAccept"), Qt::LeftButton);

        EXPECT_TRUE(importer.isAccepted());
        EXPECT_FALSE(importer.isVisible());
        const std::vector<Drawing*>& placed = document.venue()->drawings().drawings();
        ASSERT_EQ(placed.size(), 1u) << c.name;
        const Drawing* drawing = placed[0];
        EXPECT_EQ(drawing->parent(), &document.venue()->drawings());
        const Point3D at = drawing->positionPoint();
        EXPECT_NEAR(at.x, c.expected.x, 0.05) << c.name;
        EXPECT_NEAR(at.y, c.expected.y, 0.05);
        EXPECT_NEAR(at.z, c.expected.z, 0.05);
        EXPECT_EQ(drawing->plane(), c.plane);
        EXPECT_NEAR(drawing->rulerLength(), importer.rulerLength(), 0.05);
        // 660 pixels at 5 mm each; the position and the plane must not alter the ruler.
        EXPECT_NEAR(importer.rulerLength(), 3300.0f, 0.01);
        EXPECT_EQ(drawing->opacity(), 0.5f);
        EXPECT_TRUE(drawing->isMovementLocked());
        // With an empty name the drawing is called by the full path of its file.
        EXPECT_EQ(drawing->name(), *c.name ? QString::fromUtf8(c.name) : path);
        EXPECT_EQ(drawing->fileName(), path);
        EXPECT_EQ(drawing->image().size(), QSize(2000, 1500));
    }
}

// The drawing must keep the file's own pixels and carry the turn and mirror as separate values,
// while its points still mark the spots the user picked in the turned view.
TEST_F(ImportDrawingDialogTest, ATurnedAndMirroredDrawingIsStoredAsTheFilesImage)
{
    const QImage file = distinctImage(40, 20);
    const QString path = savedImage(folder.path(), "plan.png", file);
    // Mirrors are stored as seen in the turned image. That is why mirroring vertically and then
    // turning clockwise by a quarter ends as rotation 3 with a horizontal mirror: the turn carries
    // the vertical axis over to the horizontal one.
    const struct
    {
        std::vector<const char*> tools;
        int rotation;
        int flip;
    } cases[] = {{{"toolRotCC", "toolFlipH"}, 1, Drawing::FlipHorizontal},
                 {{"toolRotCC", "toolFlipH", "toolFlipV"}, 1, Drawing::FlipBoth},
                 {{"toolFlipV", "toolRotC"}, 3, Drawing::FlipHorizontal},
                 {{"toolRotC", "toolRotC"}, 2, Drawing::FlipNone}};
    int placedBefore = 0;
    for (const auto& c : cases) {
        // Accepting hid the dialog in the pass before, so it is shown again before it gets clicks.
        dialog.show();
        importFile(path);
        for (const char* tool : c.tools)
            click(tool);
        const QImage shown = viewer()->image();
        ASSERT_EQ(viewer()->rotation(), c.rotation);
        ASSERT_EQ(viewer()->flip(), c.flip);
        // Each point at a shown pixel of its own colour; the stored fractions must
        // find the same colours in the file's image.
        const QPoint pixels[] = {{2, 3}, {shown.width() - 3, shown.height() - 5}, {7, 11}};
        placeAtPixel("Place Ruler Start", pixels[0].x(), pixels[0].y());
        placeAtPixel("Place Ruler End", pixels[1].x(), pixels[1].y());
        showTab(ImportDrawingDialog::PositionTab);
        placeAtPixel("Place Position Marker", pixels[2].x(), pixels[2].y());
        // The ruler entries are picked from the size tab and the marker from the position tab, so
        // the next pass has to start back here.
        showTab(ImportDrawingDialog::SizeTab);
        click("btnAccept");

        // The fixture's model is shared by all passes, so the list grows by one each time and the
        // newest drawing is the last.
        ASSERT_EQ(drawings().size(), size_t(placedBefore + 1));
        const Drawing* drawing = drawings().back();
        ++placedBefore;
        EXPECT_EQ(drawing->width(), 40);
        EXPECT_EQ(drawing->height(), 20);
        // QImage compares the pixel format too, so the loaded image is brought to the format of
        // the generated one.
        EXPECT_EQ(drawing->image().convertToFormat(QImage::Format_ARGB32), file);
        EXPECT_EQ(drawing->rotation(), c.rotation);
        EXPECT_EQ(drawing->flip(), c.flip);
        EXPECT_NEAR(drawing->rulerLength(), dialog.rulerLength(), 0.01);

        // The drawing keeps its fractions in the turned frame; undone, they are the
        // file's, counted from its bottom edge.
        Drawing unturned(*drawing);
        unturned.setFlip(Drawing::FlipNone);
        unturned.setRotation(0);
        const RelativePoint stored[] = {unturned.rulerStart(), unturned.rulerEnd(), unturned.position()};
        for (int k = 0; k < 3; ++k) {
            // Here v runs along the width and u up from the bottom edge. The middle of file pixel
            // (2, 3) has v = 2.5 / 40 = 0.0625 and u = 1 - 3.5 / 20 = 0.825, which the casts cut
            // back to 2 and 3.
            const QPoint inFile(int(stored[k].v * 40.0f), int((1.0f - stored[k].u) * 20.0f));
            EXPECT_EQ(file.pixel(inFile), shown.pixel(pixels[k])) << "point " << k << " of rotation " << c.rotation
                                                                  << " flip " << c.flip;
        }
    }
}

TEST_F(ImportDrawingDialogTest, AnUnreadableFileIsReportedAndEmptiesTheDialog)
{
    const QString good = savedImage(folder.path(), "plan.png", distinctImage(300, 200));
    // Within this test the name hides the fixture's text() helper. The file has a picture's
    // ending, so it passes by name and fails by content.
    QFile text(QDir(folder.path()).filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("a plain text, not a picture\n");
    text.close();
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(QDir(folder.path()).filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // 120 bytes keep the PNG signature and header, which take 33, but break off before the image
    // is complete.
    cut.write(whole.readAll().left(120));
    cut.close();

    // The last file breaks only the side limit: 20000 x 10 are 200000 pixels, far below 64
    // megapixels. The one before it breaks both limits. Neither needs pixel data, as the size
    // stands in the header.
    const struct
    {
        QString path;
        // Empty: the reason is what Qt's reader tells of the file.
        QString reason;
    } cases[] = {{text.fileName(), {}},
                 {cut.fileName(), {}},
                 {headerOnlyPng(folder.path(), "huge.png", 100000, 100000),
                  "the image is 100000 x 100000 pixels, more than 16384 pixels a side or 64 megapixels"},
                 {headerOnlyPng(folder.path(), "wide.png", 20000, 10),
                  "the image is 20000 x 10 pixels, more than 16384 pixels a side or 64 megapixels"}};
    for (const auto& c : cases) {
        // A good image and the position tab come first, so that the failed import has something to
        // clear and a tab to switch back from.
        importFile(good);
        ASSERT_EQ(dialog.windowTitle(), "Import Drawing - plan.png");
        showTab(ImportDrawingDialog::PositionTab);
        QString reason = c.reason;
        if (reason.isEmpty()) {
            // The same file is read with a separate reader, whose error text is set only once
            // read() has failed. This avoids fixing Qt's wording in the test.
            QImageReader reader(c.path);
            EXPECT_TRUE(reader.read().isNull());
            reason = reader.errorString();
        }

        // Has to exist before the import whose message it collects. It is new for each case, so
        // one text means exactly one message.
        MessageBoxAnswers boxes;
        importFile(c.path);
        ASSERT_EQ(boxes.texts.size(), 1) << c.path.toStdString();
        EXPECT_EQ(boxes.titles[0], QApplication::applicationDisplayName());
        EXPECT_EQ(boxes.texts[0].toStdString(),
                  QStringLiteral("Cannot load %1: %2").arg(QDir::toNativeSeparators(c.path), reason).toStdString());
        expectEmptyState();
        EXPECT_TRUE(viewer()->image().isNull());
        EXPECT_EQ(child<QTabWidget>("tabWidget")->currentIndex(), int(ImportDrawingDialog::SizeTab));
        EXPECT_TRUE(drawings().empty());
    }
}

// A scale is the typed length divided by the ruler's pixels, which has no meaning when both ends
// coincide. The scale must then stay as it was.
TEST_F(ImportDrawingDialogTest, ALengthTypedForARulerWithoutLengthIsIgnored)
{
    importFile(savedImage(folder.path(), "plan.png", distinctImage(2000, 1500)));
    placeAtPixel("Place Ruler Start", 900, 700);
    placeAtPixel("Place Ruler End", 900, 700);
    ASSERT_EQ(viewer()->rulerStart(), viewer()->rulerEnd());
    EXPECT_EQ(dialog.rulerLength(), 0.0f);
    EXPECT_EQ(child<QDoubleSpinBox>("dblRulerLength")->text(), "0.0m");

    typeInto("dblRulerLength", "5");
    EXPECT_FLOAT_EQ(dialog.scale(), 5.0f);
    EXPECT_EQ(text("lblDimensions"), "Size(XY): 10.0m x 7.5m");
    typeInto("dblRulerLength", "0");
    EXPECT_FLOAT_EQ(dialog.scale(), 5.0f);

    // Once the ruler has a length again, a typed length counts.
    placeAtPixel("Place Ruler End", 1100, 700);
    // Measured from the viewer, not taken as 1100 - 900 = 200, because placing through widget
    // positions can shift the ends slightly. For 200 pixels the typed 4 m would give 4000 / 200 =
    // 20 mm per pixel.
    const QPointF ruler = viewer()->rulerEnd() - viewer()->rulerStart();
    const float pixels = float(std::hypot(ruler.x(), ruler.y()));
    ASSERT_GT(pixels, 150.0f);
    typeInto("dblRulerLength", "4");
    EXPECT_FLOAT_EQ(dialog.scale(), 4000.0f / pixels);
    click("btnAccept");
    ASSERT_EQ(drawings().size(), 1u);
    EXPECT_NEAR(drawings()[0]->rulerLength(), 4000.0f, 0.05f);
}

} // namespace
} // namespace zok
