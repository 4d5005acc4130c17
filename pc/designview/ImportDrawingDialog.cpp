/*
 * Lets the user load a drawing, set its real size and place it as a new Drawing in the venue. The
 * viewer holds the image and the points; the dialog holds scale_, the millimetres per image pixel,
 * and the ruler's length in pixels and in millimetres. Moving a ruler end keeps the scale and
 * changes the length, while typing a length keeps the ruler and changes the scale. acceptPressed
 * turns the viewer back to the file's own orientation before it hands over the points, the turns
 * and the mirroring.
 */
#include "designview/ImportDrawingDialog.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "designview/DrawingViewer.h"
#include "gui/FileDialogs.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/Drawing.h"
#include "model/Venue.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace zok {

namespace {

// A new drawing is this wide before the user scales it, in millimetres.
constexpr float importedDrawingWidth = 10000.0f;
// How far the drawing's plane lies from the origin along the plane's normal axis.
constexpr float placementDistance = 100000.0f;
constexpr float importedDrawingOpacity = 0.5f;
constexpr int lengthDecimals = 1;
constexpr int quarterTurnsPerTurn = 4;

const char* const drawingFileFilter =
    "Drawings (*.bmp *.gif *.jpeg *.jpg *.png);;Bitmap (*.bmp);;GIF (*.gif);;JPEG (*.jpeg *.jpg);;PNG (*.png)";

// The view plane of a plane item's text, by its first letter; 0 for any other.
QChar planeLetter(const QString& itemText)
{
    return itemText.isEmpty() ? QChar() : itemText.at(0);
}

float rulerPixelLength(const DrawingViewer& viewer)
{
    const QPointF d = viewer.rulerEnd() - viewer.rulerStart();
    return float(std::hypot(d.x(), d.y()));
}

// An image point as fractions of the image, counted from its bottom edge upwards.
RelativePoint imageFractions(const QPointF& p, float width, float height)
{
    // The vertical fraction comes first, then the horizontal one: (250, 100) in an image of 1000 x
    // 500 gives {0.8, 0.25}.
    return {1.0f - float(p.y()) / height, float(p.x()) / width};
}

} // namespace

ImportDrawingDialog::ImportDrawingDialog(QWidget* parent, Venue* venue)
    : QDialog(parent)
    , viewer_(new DrawingViewer)
    , venue_(venue)
{
    form_.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    applyThemedTitleBar(this);
    setWindowTitle(translated("Import Drawing"));
    // The viewer was made without a parent; adding it to the layout gives it one, and that parent
    // deletes it.
    form_.imageLayout->addWidget(viewer_);

    connect(form_.btnImportDrawing, &QPushButton::clicked, this, &ImportDrawingDialog::importDrawing);
    connect(form_.tabWidget, &QTabWidget::currentChanged, this, &ImportDrawingDialog::tabChanged);
    viewer_->showRuler(true);
    // Matches the size tab, as tabChanged runs only when the tab changes.
    viewer_->showReposition(false);
    connect(viewer_, &DrawingViewer::zoomFactorChanged, this, &ImportDrawingDialog::zoomChanged);
    connect(viewer_, &DrawingViewer::startRulerChanged, this, &ImportDrawingDialog::startRulerChanged);
    connect(viewer_, &DrawingViewer::endRulerChanged, this, &ImportDrawingDialog::endRulerChanged);
    connect(form_.btnZoomIn, &QPushButton::clicked, this, &ImportDrawingDialog::zoomIn);
    connect(form_.btnZoomOut, &QPushButton::clicked, this, &ImportDrawingDialog::zoomOut);
    connect(form_.btnZoom11, &QPushButton::clicked, this, &ImportDrawingDialog::zoom1to1);
    connect(form_.btnZoomFit, &QPushButton::clicked, this, &ImportDrawingDialog::zoomFit);
    form_.toolRotCC->setIcon(theme::icon(QStringLiteral("undo")));
    form_.toolRotC->setIcon(theme::icon(QStringLiteral("redo")));
    form_.toolFlipH->setIcon(theme::icon(QStringLiteral("harrows")));
    form_.toolFlipV->setIcon(theme::icon(QStringLiteral("varrows")));
    connect(form_.toolRotCC, &QToolButton::clicked, this, &ImportDrawingDialog::rotateCC);
    connect(form_.toolRotC, &QToolButton::clicked, this, &ImportDrawingDialog::rotateC);
    connect(form_.toolFlipH, &QToolButton::clicked, this, &ImportDrawingDialog::flipH);
    connect(form_.toolFlipV, &QToolButton::clicked, this, &ImportDrawingDialog::flipV);

    for (QDoubleSpinBox* box : {form_.dblRulerLength, form_.dblPositionX, form_.dblPositionY}) {
        box->setSuffix(lengthUnitSuffix());
        box->setDecimals(lengthDecimals);
    }
    resetPosition();
    connect(form_.dblRulerLength, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ImportDrawingDialog::rulerLengthChanged);
    connect(form_.comboImportPlane, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ImportDrawingDialog::importPlaneIndexChanged);
    form_.comboImportPlane->setCurrentIndex(0);
    connect(form_.btnAccept, &QPushButton::clicked, this, &ImportDrawingDialog::acceptPressed);
    connect(form_.btnCancel, &QPushButton::clicked, this, &ImportDrawingDialog::cancelPressed);
    setControlsEnabled(false);
}

ImportDrawingDialog::~ImportDrawingDialog() = default;

QString ImportDrawingDialog::translated(const char* text)
{
    return QCoreApplication::translate("ImportDrawingDialog", text);
}

// Enabling resets as well: the plane goes back to its first entry and the numbers to 0, so a new
// drawing does not inherit the input made for the previous one.
void ImportDrawingDialog::setControlsEnabled(bool on)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             form_.editName, form_.comboImportPlane, form_.dblRulerLength, form_.dblPositionX, form_.dblPositionY,
             form_.btnZoomIn, form_.btnZoomOut, form_.btnZoom11, form_.btnZoomFit, form_.toolRotCC, form_.toolRotC,
             form_.toolFlipH, form_.toolFlipV, form_.btnAccept})
        widget->setEnabled(on);
    // The plane's own slot relabels the position fields.
    form_.comboImportPlane->setCurrentIndex(0);
    // Resets, not edits: a ruler length of 0 must not reach the scale.
    for (QDoubleSpinBox* box : {form_.dblRulerLength, form_.dblPositionX, form_.dblPositionY}) {
        const QSignalBlocker blocker(box);
        box->setValue(0.0);
    }
}

void ImportDrawingDialog::resetPosition()
{
    for (QDoubleSpinBox* box : {form_.dblPositionX, form_.dblPositionY}) {
        const QSignalBlocker blocker(box);
        box->setValue(0.0);
    }
}

void ImportDrawingDialog::importDrawing()
{
    const QString folder = WorkspaceSettings::instance()->value(QStringLiteral("importDir")).toString();
    const QString file =
        zok::getOpenFileName(this, translated("Open"), folder, QString::fromLatin1(drawingFileFilter));
    // A cancelled file dialog keeps the drawing that is already loaded.
    if (file.isEmpty())
        return;
    form_.editImportDrawing->setText(file);
    loadImage();
}

void ImportDrawingDialog::loadImage()
{
    if (viewer_->loadFile(form_.editImportDrawing->text())) {
        // Comes first, because it zeroes the length field that rulerMoved then fills.
        setControlsEnabled(true);
        // An image 2000 pixels wide gets 10000 / 2000 = 5 mm per pixel, and its starting ruler of
        // 660 pixels measures 3300 mm.
        scale_ = importedDrawingWidth / float(viewer_->image().width());
        rulerMoved();
        updateSizeLabel();
        resetPosition();
        const QString name = QFileInfo(form_.editImportDrawing->text()).fileName();
        form_.editName->setText(name);
        setWindowTitle(translated("Import Drawing - %1").arg(name));
    } else {
        // Neutral values while no image is shown; the viewer has already told the user why loading
        // failed.
        scale_ = 1.0f;
        rulerPixels_ = 1.0f;
        form_.lblDimensions->clear();
        setWindowTitle(translated("Import Drawing"));
        setControlsEnabled(false);
    }
    form_.tabWidget->setCurrentIndex(SizeTab);
}

// Keeps one of ruler and marker shown at a time, so that a press can pick only a point that
// belongs to the open tab.
void ImportDrawingDialog::tabChanged(int index)
{
    if (index == SizeTab) {
        viewer_->showRuler(true);
        viewer_->showReposition(false);
    } else if (index == PositionTab) {
        viewer_->showReposition(true);
        viewer_->showRuler(false);
    }
}

void ImportDrawingDialog::zoomIn()
{
    viewer_->zoomIn();
}

void ImportDrawingDialog::zoomOut()
{
    viewer_->zoomOut();
}

void ImportDrawingDialog::zoom1to1()
{
    viewer_->setZoomFactor(1.0);
}

void ImportDrawingDialog::zoomFit()
{
    viewer_->zoomFit();
}

// rotate counts counter-clockwise, so a clockwise turn is 270. Turning and mirroring keep the
// ruler's length in pixels, so scale_ and the length field stay valid.
void ImportDrawingDialog::rotateC()
{
    viewer_->rotate(270);
}

void ImportDrawingDialog::rotateCC()
{
    viewer_->rotate(90);
}

void ImportDrawingDialog::flipH()
{
    viewer_->mirror(DrawingViewer::MirrorHorizontal);
}

void ImportDrawingDialog::flipV()
{
    viewer_->mirror(DrawingViewer::MirrorVertical);
}

void ImportDrawingDialog::zoomChanged(float factor)
{
    const float percent = factor * 100.0f;
    // The fraction is cut off, not rounded: a factor of 0.667 shows as 66%.
    form_.lblZoomPercent->setText(QStringLiteral("%1%").arg(int(percent)));
}

// The scale is kept: at 5 mm per pixel a ruler shortened to 400 pixels measures 2000 mm.
void ImportDrawingDialog::rulerMoved()
{
    rulerPixels_ = rulerPixelLength(*viewer_);
    rulerLength_ = scale_ * rulerPixels_;
    // Without the blocker the value, rounded by the box to one decimal, would come back through
    // rulerLengthChanged and shift scale_.
    const QSignalBlocker blocker(form_.dblRulerLength);
    form_.dblRulerLength->setValue(toDisplayLength(rulerLength_));
}

void ImportDrawingDialog::startRulerChanged(QPointF)
{
    rulerMoved();
}

void ImportDrawingDialog::endRulerChanged(QPointF)
{
    rulerMoved();
}

// Uses the ruler the other way round: 400 pixels declared to be 8000 mm give 20 mm per pixel, and
// an image 2000 pixels wide becomes 40000 mm wide.
void ImportDrawingDialog::rulerLengthChanged(double len)
{
    const float length = fromDisplayLength(float(len));
    // A ruler of no length, or a length of 0, gives no scale at all.
    if (rulerPixels_ <= 0.0f || length <= 0.0f || length == rulerLength_)
        return;
    rulerLength_ = length;
    scale_ = length / rulerPixels_;
    updateSizeLabel();
}

void ImportDrawingDialog::importPlaneIndexChanged(int idx)
{
    // A text that starts with any other letter leaves the labels as they are.
    const QChar letter = planeLetter(form_.comboImportPlane->itemText(idx));
    if (letter == QLatin1Char('T')) {
        form_.lblPositionX->setText(translated("X"));
        form_.lblPositionY->setText(translated("Y"));
    } else if (letter == QLatin1Char('S')) {
        form_.lblPositionX->setText(translated("X"));
        form_.lblPositionY->setText(translated("Z"));
    } else if (letter == QLatin1Char('F')) {
        form_.lblPositionX->setText(translated("Y"));
        form_.lblPositionY->setText(translated("Z"));
    }
    // The numbers were entered for the former axes.
    resetPosition();
    updateSizeLabel();
}

void ImportDrawingDialog::updateSizeLabel()
{
    const QImage& image = viewer_->image();
    if (image.isNull()) {
        form_.lblDimensions->clear();
        return;
    }
    static const char* const planeNames[] = {"XY", "XZ", "YZ"};
    // The name goes by the entry's position, not its letter, so the entries must stay in the order
    // T, S, F. An index of -1, when nothing is selected, falls back to XY.
    const int index = form_.comboImportPlane->currentIndex();
    const QString plane = QLatin1String(planeNames[index >= 0 && index < 3 ? index : 0]);
    const QString width = QString::number(toDisplayLength(float(image.width()) * scale_), 'f', lengthDecimals);
    const QString height = QString::number(toDisplayLength(float(image.height()) * scale_), 'f', lengthDecimals);
    form_.lblDimensions->setText(
        translated("Size(%4): %1%2 x %3%2").arg(width, lengthUnitSuffix(), height, plane));
}

void ImportDrawingDialog::acceptPressed()
{
    if (viewer_->image().isNull() || !venue_)
        return;
    // Back to the file's own image: each mirroring undone, then the turns.
    const int rotation = viewer_->rotation();
    // Both values are read before the image is restored, as mirror and rotateSteps change them.
    const int flip = viewer_->flip();
    for (int direction : {DrawingViewer::MirrorHorizontal, DrawingViewer::MirrorVertical})
        if (flip & direction)
            viewer_->mirror(direction);
    // With a rotation of 1, three more quarter turns complete the circle. The mirrorings go first
    // because they count as applied after the turns; once flip_ is 0, turning has no mirroring
    // left to swap.
    if (rotation != 0)
        viewer_->rotateSteps((quarterTurnsPerTurn - rotation) % quarterTurnsPerTurn);
    // Read after the turns, since a quarter turn swaps width and height and the points are now in
    // pixels of this orientation.
    const float w = viewer_->image().width();
    const float h = viewer_->image().height();

    auto* drawing = new Drawing(viewer_->fileName(), int(w), int(h));
    drawing->setRulerFractions(imageFractions(viewer_->rulerStart(), w, h), imageFractions(viewer_->rulerEnd(), w, h));
    if (drawing->setPositionFraction(imageFractions(viewer_->marker(), w, h)))
        drawing->notifyChanged(false, true);
    if (drawing->setRulerLength(rulerLength_))
        drawing->notifyChanged(false, true);
    drawing->setPosition(Point3D());

    const QChar letter = planeLetter(form_.comboImportPlane->currentText());
    const ViewProjection plane = letter == QLatin1Char('S')   ? drawingPlaneXZ
                                 : letter == QLatin1Char('F') ? drawingPlaneYZ
                                                              : drawingPlaneXY;
    if (drawing->setPlane(plane))
        drawing->notifyChanged(false, true);
    if (drawing->setRotation(rotation))
        drawing->notifyChanged(false, true);
    if (drawing->setFlip(flip))
        drawing->notifyChanged(false, true);

    const float x = fromDisplayLength(float(form_.dblPositionX->value()));
    const float y = fromDisplayLength(float(form_.dblPositionY->value()));
    // The two fields follow the labelled axes and the third axis takes the distance: 500 and 200
    // mm give (500, 200, 100000) in XY, (500, -100000, 200) in XZ and (100000, 500, 200) in YZ.
    Point3D at(x, y, placementDistance);
    if (plane == drawingPlaneXZ)
        at = Point3D(x, -placementDistance, y);
    else if (plane == drawingPlaneYZ)
        at = Point3D(placementDistance, x, y);
    drawing->setPosition(at);

    if (drawing->setOpacity(importedDrawingOpacity))
        drawing->notifyChanged(false, true);
    drawing->setMovementLocked(true);
    drawing->notifyChanged(true, false);
    const QString name = form_.editName->text();
    // loadImage fills the field with the bare file name; if the user has emptied it, the name with
    // its folder is used.
    drawing->setName(name.isEmpty() ? viewer_->fileName() : name);
    // Added last, so the venue receives a drawing that is fully set up.
    venue_->drawings().addDrawing(drawing);

    // QDialog treats close() as a rejection, so accepted_ is what tells the two endings apart.
    accepted_ = true;
    close();
}

void ImportDrawingDialog::cancelPressed()
{
    accepted_ = false;
    close();
}

} // namespace zok
