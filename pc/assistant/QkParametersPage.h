#pragma once

#include "assistant/services/ArrayDesignRequest.h"

#include <QString>
#include <QWizardPage>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QRadioButton;
class QSlider;
class QWidget;

namespace zok {

class AbstractLineArray;
class ArrayPreview;
class ArraySettingsPage;
class DesignArrayWorkerThread;
class DesignJobEngine;
class LineArray;
class Model;

// The last page of the array assistant for a flown column of QK5 modules: the
// coverage range, the coverage goal, the SPL requirement, the air-loss preset and
// whether the design may tilt the column. Every change starts a new design on a
// worker thread; the designed column shows in the wizard's upper preview and is the
// wizard's result, owned by the page. A design that replaces an edited array takes
// over its equalization, its zone equalizer and, item by item while the products
// match, the modules' equalizers and network bindings.
class QkParametersPage : public QWizardPage
{
    Q_OBJECT

public:
    // The air-loss presets, as the model's air-loss modes number them.
    using AirLossPresetTy = int;

    // The form's widgets the page works with.
    struct Widgets
    {
        QGroupBox* optionsGroupBox = nullptr;
        QGroupBox* alGroupBox = nullptr;
        QGroupBox* splRequirementGroupBox = nullptr;
        QGroupBox* coverageGoalGroupBox = nullptr;
        QGroupBox* airAbsorptionCompensationGroupBox = nullptr;
        QRadioButton* matchSPLRadioButton = nullptr;
        QRadioButton* dontMatchSPLRadioButton = nullptr;
        QCheckBox* splitBeamsCheckBox = nullptr;
        QCheckBox* allowTiltCheckBox = nullptr;
        QCheckBox* modifyCoverageCheckBox = nullptr;
        QLabel* horizontalCoverageLabel = nullptr;
        QDoubleSpinBox* horizontalCoverageSpinBox = nullptr;
        QLabel* horizontalCoverageAimLabel = nullptr;
        QDoubleSpinBox* horizontalCoverageAimSpinBox = nullptr;
        QDoubleSpinBox* alFrontRefSpinBox = nullptr;
        QDoubleSpinBox* alRearRefSpinBox = nullptr;
        QWidget* airlossWidget = nullptr;
        QRadioButton* airlossModeUnchangedRadioButton = nullptr;
        QRadioButton* airlossMode1RadioButton = nullptr;
        QRadioButton* airlossMode2RadioButton = nullptr;
        QRadioButton* airlossMode3RadioButton = nullptr;
        QRadioButton* airlossMode4RadioButton = nullptr;
        QWidget* overshootWidget = nullptr;
        QLabel* columnNumberLabel = nullptr;
        QLabel* columnQuantityLabel = nullptr;
        QLabel* startBoundLabel = nullptr;
        QLabel* endBoundLabel = nullptr;
        QDoubleSpinBox* startSpinBox1 = nullptr;
        QDoubleSpinBox* endSpinBox1 = nullptr;
        QSlider* coverageGoalSlider = nullptr;
        QSlider* splRequirementSlider = nullptr;
        QSlider* airAbsorptionCompensationSlider = nullptr;
        QProgressBar* progressBar = nullptr;
    };

    // The document gives the venue the designs aim at; the edited array is the
    // document's line array being replaced (null for a new array) and the view the
    // wizard's upper preview. None of them is owned.
    QkParametersPage(Model* document, ArraySettingsPage* settingsPage, LineArray* editedArray, ArrayPreview* view,
                     QWidget* parent = nullptr);
    ~QkParametersPage() override;

    const Widgets& widgets() const { return w; }

    // The design engine the page's jobs run on; null for the array design engine.
    // Not owned.
    void setDesignEngine(DesignJobEngine* engine) { engine_ = engine; }

    // The last design that arrived, owned by the page; the wizard copies it.
    LineArray* designedArray() const { return designedArray_.get(); }
    // The request of the last design started.
    const ArrayDesignRequest* designSettings() const { return designSettings_.get(); }
    int columnQuantity() const { return columnQuantity_; }

    bool isComplete() const override;
    int nextId() const override;

    // Stops the running design and starts a new one from the current choices.
    void restartDesign();

    // What a design that replaces an array takes over from it.
    static void copyDesignContext(const LineArray& edited, LineArray& designed);

public slots:
    void enableSplitBeamsCheckBox(bool enable);
    void enableAllowTiltCheckBox(bool enable);
    void enableModifyCoverage(bool enable);
    void setHorizontalCoverageSpinBox(double value);
    void setHorizontalCoverageAimSpinBox(double value);
    void setColumnQuantity(int value);
    void setCoverageStartSpinBox(double value);
    void setCoverageEndSpinBox(double value);
    void setCoverageGoalSlider(int value);
    void setSPLRequirementSlider(int value);
    void setAirAbsorptionCompensationSlider(int value);
    void setProgress(int value);
    void setAlFrontRefSpinBox(double dValue);
    void setAlRearRefSpinBox(double dValue);
    void updateSplitBeamsCheckBox(bool enable);
    void updateAllowTiltCheckBox(bool enable);
    void updateModifyCoverageCheckBox(bool enable);
    void updateCoverageStartSpinBox(double value);
    void updateCoverageEndSpinBox(double value);
    void updateHorizontalCoverageSpinBox(double value);
    void updateHorizontalCoverageAimSpinBox(double value);
    void updateButtonGroup(QAbstractButton* button);
    void updateAlFrontRefSpinBox(double dValue);
    void updateAlRearRefSpinBox(double dValue);
    void updateAirlossButtonGroup(QAbstractButton* button);
    void updateCoverageGoalSlider(int value);
    void updateSPLRequirementSlider(int value);
    void updateAirAbsorptionCompensationSlider(int value);
    // Engine texts are shown as plain text.
    void displayErrorMessage(QString message);
    // Takes the designed array (null when the engine gave up).
    void handleDoneProcessing(zok::LineArray* la);
    void initializePage() override;
    bool validatePage() override;
    // The air-loss reference distances of a preset over the array's coverage range.
    static void calcAlFrontAndRear(double& dAlFrontRef, double& dAlRearRef, zok::AbstractLineArray* lag,
                                   zok::QkParametersPage::AirLossPresetTy nMode);

    // Stores the reference distances as fractions of the array's coverage range; a
    // range without length leaves the fractions as they are.
    static void storeAirLossFractions(AbstractLineArray& designed, double front, double rear);

private:
    void bindForm();
    void connectWidgets();
    void fillRequest(ArrayDesignRequest& request) const;
    void startWorker();
    // The reference distances the checked air-loss button asks for.
    void airLossReferences(LineArray& designed, double& front, double& rear) const;

    Model* document;
    ArraySettingsPage* settingsPage;
    LineArray* editedArray;
    ArrayPreview* view;
    DesignJobEngine* engine_ = nullptr;
    std::unique_ptr<LineArray> designedArray_;
    bool designDone = false;
    DesignArrayWorkerThread* worker = nullptr;
    // Each started job's number; results of any other job are dropped.
    int currentJob = 0;
    std::unique_ptr<ArrayDesignRequest> designSettings_;
    std::unique_ptr<QMessageBox> errorBox;
    int columnQuantity_ = 0;
    QWidget* form = nullptr;
    Widgets w;
    QButtonGroup* airlossButtons = nullptr;
};

} // namespace zok
