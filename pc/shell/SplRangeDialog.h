#pragma once

#include "core/NodePointer.h"
#include "designview/SplRangeEditor.h"
#include "gui/LoadedFormDialog.h"
#include "model/Venue.h"

#include <QMetaObject>
#include <QPointer>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QxtSpanSlider;

namespace zok {
class SplCalcThread;
}

// The SPL options of the design view ("SPL Options"): the band the maps show and
// the SPL range their colours span. Every change goes to the venue at once, so the
// view follows the controls; Cancel puts back the range the dialog opened with,
// while a band change stays as the undoable step it was.
class SplRangeDialog : public LoadedFormDialog, public zok::SplRangeEditor
{
    Q_OBJECT

public:
    // The range limits every written range obeys, in dB.
    static constexpr float lowestMinimum = 0.0f;
    static constexpr float highestMinimum = 174.0f;
    static constexpr float lowestMaximum = 20.0f;
    static constexpr float highestMaximum = 194.0f;
    // The slider's scale, in dB.
    static constexpr int scaleTop = 194;

    // The form was loaded with the main window as its parent widget; the dialog
    // object belongs to the design view.
    SplRangeDialog(QWidget* form, QObject* designView);

    // The SPL range limits applied to a range: the minimum clamped to 0 ... 174 dB,
    // the maximum to 20 ... 194 dB and then kept above the minimum.
    static void limitSplRange(float& minimum, float& maximum);

    void showForVenue(zok::Venue* venue, zok::SplCalcThread* thread) override;

    QxtSpanSlider* spanSliderWidget() const { return spanSlider; }
    QPushButton* autoAdjustButton() const { return autoButton; }

public slots:
    void comboBoxDisplayModeIndexChanged(int mode);
    // Fills the frequency choice of the mode; the document is not touched.
    void updateDisplayModeIndexChanged(int mode);
    void splRangeDialogSave();
    void splRangeDialogRevert();
    void splRangeDialogAutoToggled();

private:
    void bindForm();
    void replaceSliderPlaceholder();
    void connectCouplings();
    void disconnectCouplings();
    // The slider and both spin boxes to the range, the slider first so that the
    // spin boxes never see a span the slider clamped.
    void showRange(int minimum, int maximum);
    // The range with its limits, written as a quiet change when it differs from the
    // venue's: the view redraws, no undo step is made.
    static void storeRange(zok::Venue& venue, float minimum, float maximum);

    QComboBox* comboBoxDisplayMode = nullptr;
    QComboBox* comboBoxFreq = nullptr;
    QLabel* labelFreq = nullptr;
    QxtSpanSlider* spanSlider = nullptr;
    QSpinBox* spinBoxSplRangeMin = nullptr;
    QSpinBox* spinBoxSplRangeMax = nullptr;
    float savedMin = 0.0f;
    float savedMax = 0.0f;
    QPushButton* autoButton = nullptr;
    zok::node::NodePointer<zok::Venue> venue;
    QPointer<zok::SplCalcThread> calcThread;
    std::vector<QMetaObject::Connection> couplings;
};
