#pragma once

#include "designview/ImportDrawingForm.h"

#include <QDialog>
#include <QPointF>

namespace zok {

class DrawingViewer;
class Venue;

// Turns a bitmap file into a drawing of the venue: the user picks the file, names it,
// chooses the view plane, scales it by a ruler of known length and places it by a
// marker whose world position is known. Only "Accept" creates the drawing and adds
// it to the venue's drawings.
class ImportDrawingDialog : public QDialog
{
    Q_OBJECT

public:
    enum Tab { SizeTab = 0, PositionTab = 1 };

    // The venue is not owned and must outlive the dialog.
    ImportDrawingDialog(QWidget* parent, Venue* venue);
    ~ImportDrawingDialog() override;

    DrawingViewer* viewer() const { return viewer_; }
    // Millimetres per image pixel.
    float scale() const { return scale_; }
    // The ruler's real length in millimetres.
    float rulerLength() const { return rulerLength_; }
    // The dialog ended with "Accept".
    bool isAccepted() const { return accepted_; }

public slots:
    void tabChanged(int index);
    void importDrawing();
    void zoomIn();
    void zoomOut();
    void zoom1to1();
    void zoomFit();
    void rotateC();
    void rotateCC();
    void flipH();
    void flipV();
    void startRulerChanged(QPointF p);
    void endRulerChanged(QPointF p);
    void rulerLengthChanged(double len);
    void importPlaneIndexChanged(int idx);
    void acceptPressed();
    void cancelPressed();
    void zoomChanged(float factor);

private:
    static QString translated(const char* text);
    void loadImage();
    void setControlsEnabled(bool on);
    void resetPosition();
    void updateSizeLabel();
    // The ruler's length follows its ends at the present scale.
    void rulerMoved();

    ImportDrawingForm form_;
    DrawingViewer* viewer_ = nullptr;
    Venue* venue_ = nullptr;
    float scale_ = 1.0f;
    float rulerLength_ = 1.0f;
    float rulerPixels_ = 1.0f;
    bool accepted_ = false;
};

} // namespace zok
