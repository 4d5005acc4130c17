#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QGraphicsScene;
class QLabel;
class QPushButton;
class QSlider;

namespace zok {

class AbstractLineArray;
class AirLossLimitsView;

// The air-loss compensation of one array with a steerable product: its front
// reference and rear threshold distances and the enhancement intensity, on the
// plot's markers and in spin boxes, with presets and the headroom they cost. The
// array changes only when the user accepts, as one undo step; a close after a
// change asks first. The dialog deletes itself when closed.
class AirLossDialog : public QDialog
{
    Q_OBJECT

public:
    AirLossDialog(AbstractLineArray* array, QWidget* parent, Qt::WindowFlags flags, double temperature,
                  double humidity);
    ~AirLossDialog() override;

    AirLossLimitsView* view() const { return view_; }
    // Writes what the dialog shows into the array, front never beyond rear at any
    // step; a coverage of no depth gives no fractions and writes nothing.
    void apply();

signals:
    void removed();

public slots:
    void dsbRefRearUpdated(double v);
    void dsbRefFrontUpdated(double v);
    void draggerRefFrontUpdated(double d);
    void draggerRefRearUpdated(double d);
    void cancelPressed();
    void acceptPressed();
    void intensityChanged(int v);
    void btnPresetAClicked();
    void btnPresetBClicked();
    void btnPresetCClicked();
    void btnPresetDClicked();
    // Escape asks like a close does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadForm();
    void findControls();
    bool changed() const;
    bool hasCoverageDepth() const { return coverageEnd_ != coverageStart_; }

    AbstractLineArray* array_ = nullptr;
    QWidget* form_ = nullptr;
    QGraphicsScene* scene_ = nullptr;
    AirLossLimitsView* view_ = nullptr;
    QDoubleSpinBox* dsbRefFront_ = nullptr;
    QDoubleSpinBox* dsbRefRear_ = nullptr;
    QLabel* lblHeadroom_ = nullptr;
    QSlider* sliderLevel_ = nullptr;
    QPushButton* presets_[4] = {};
    QPushButton* acceptButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* explanation_ = nullptr;
    bool updating_ = false;
    bool closeConfirmed_ = false;
    float coverageStart_ = 0.0f;
    float coverageEnd_ = 0.0f;
    double initialFront_ = 0.0;
    double initialRear_ = 0.0;
    int initialLevel_ = 0;
};

} // namespace zok
