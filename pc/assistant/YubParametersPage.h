#pragma once

#include "assistant/services/ArrayDesignRequest.h"

#include <QString>
#include <QWizardPage>

#include <array>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;

namespace zok {

class AbstractLineArray;
class ArrayPreview;
class ArraySettingsPage;
class DesignArrayWorkerThread;
class DesignJobEngine;
class LineArrayGroup;
class Model;

// The assistant's page for a group of columns: the group's horizontal coverage and
// aim, optionally each column's coverage by hand, how the columns are driven, the
// air-loss preset, the coverage goal and the SPL requirement. Every change starts a
// new design of the whole group on a worker thread; the designed group shows in the
// wizard's upper preview and is the page's result, owned by the page. A design that
// replaces an edited group takes over its equalization, column by column its
// equalizers and zone equalizers and, item by item while the products match, the
// modules' equalizers and network bindings.
class YubParametersPage : public QWizardPage
{
    Q_OBJECT

public:
    // The air-loss presets, as the model's air-loss modes number them.
    using AirLossPresetTy = int;
    // The form, which the QK5 page shares.
    // The progress at which the bar goes.
    static constexpr int progressComplete = 100;
    static constexpr char formPath[] = ":/sonoplexisUiFiles/arrayWizard/arrayWizardYubParameters.ui";

    // One column's row of the form.
    struct ColumnRow
    {
        QLabel* number = nullptr;
        QSpinBox* quantity = nullptr;
        QDoubleSpinBox* start = nullptr;
        QDoubleSpinBox* end = nullptr;
    };

    struct Widgets
    {
        QDoubleSpinBox* horizontalCoverageSpinBox = nullptr;
        QDoubleSpinBox* horizontalCoverageAimSpinBox = nullptr;
        QCheckBox* modifyCoverageCheckBox = nullptr;
        QWidget* overshootWidget = nullptr;
        QRadioButton* overshootLeftRadioButton = nullptr;
        QRadioButton* overshootBothRadioButton = nullptr;
        QRadioButton* overshootRightRadioButton = nullptr;
        QLabel* columnNumberLabel = nullptr;
        QLabel* columnQuantityLabel = nullptr;
        QLabel* startBoundLabel = nullptr;
        QLabel* endBoundLabel = nullptr;
        std::array<ColumnRow, ArrayDesignRequest::columnSlots> rows{};
        QRadioButton* matchSPLRadioButton = nullptr;
        QRadioButton* dontMatchSPLRadioButton = nullptr;
        QCheckBox* splitBeamsCheckBox = nullptr;
        QCheckBox* allowTiltCheckBox = nullptr;
        QWidget* airlossWidget = nullptr;
        QRadioButton* airlossModeUnchangedRadioButton = nullptr;
        QRadioButton* airlossMode1RadioButton = nullptr;
        QRadioButton* airlossMode2RadioButton = nullptr;
        QRadioButton* airlossMode3RadioButton = nullptr;
        QRadioButton* airlossMode4RadioButton = nullptr;
        QDoubleSpinBox* alFrontRefSpinBox = nullptr;
        QDoubleSpinBox* alRearRefSpinBox = nullptr;
        QWidget* airAbsorptionCompensationGroupBox = nullptr;
        QSlider* coverageGoalSlider = nullptr;
        QSlider* splRequirementSlider = nullptr;
        QSlider* airAbsorptionCompensationSlider = nullptr;
        QProgressBar* progressBar = nullptr;
    };

    // None of them is owned; the edited group is null for a new array or a single
    // line array.
    YubParametersPage(Model* document, ArraySettingsPage* settingsPage, LineArrayGroup* editedGroup,
                      ArrayPreview* view, QWidget* parent = nullptr);
    ~YubParametersPage() override;

    const Widgets& widgets() const { return w; }
    QButtonGroup* airlossButtonGroup() const { return airlossButtons; }

    // The design engine the page's jobs run on; null for the array design engine.
    // Not owned.
    void setDesignEngine(DesignJobEngine* engine) { engine_ = engine; }

    // The designed group, owned by the page; the wizard copies it.
    LineArrayGroup* designedGroup() const { return designedGroup_.get(); }
    // The request of the last design started.
    const ArrayDesignRequest* designRequest() const { return request_.get(); }

    bool isComplete() const override;
    int nextId() const override { return -1; }

public slots:
    void enableSplitBeamsCheckBox(bool enable);
    void enableModifyCoverage(bool enable);
    // Radians, shown in the display unit.
    void setHorizontalCoverageSpinBox(double value);
    void setHorizontalCoverageAimSpinBox(double value);
    void setOvershootButtonGroup(QAbstractButton* button);
    void setColumnQuantitySpinBox(int column, int value);
    // Millimetres, shown in the display unit.
    void setColumnStartSpinBox(int column, double value);
    void setColumnEndSpinBox(int column, double value);
    void setCoverageGoalSlider(int value);
    void setSPLRequirementSlider(int value);
    void setAirAbsorptionCompensationSlider(int value);
    void setProgress(int value);
    void setAlFrontRefSpinBox(double dValue);
    void setAlRearRefSpinBox(double dValue);

    void updateSplitBeamsCheckBox(bool);
    void updateModifyCoverageCheckBox(bool);
    void updateCoverageStartSpinBox(double);
    void updateCoverageEndSpinBox(double);
    void updateHorizontalCoverageSpinBox(double);
    void updateHorizontalCoverageAimSpinBox(double);
    void updateButtonGroup(QAbstractButton*);
    void updateAlFrontRefSpinBox(double);
    void updateAlRearRefSpinBox(double);
    void updateAirlossButtonGroup(QAbstractButton*);
    void updateColumnQuantitySpinBox(int column, int value);
    void updateColumnStartSpinBox(int column, double value);
    void updateColumnEndSpinBox(int column, double value);
    // Only when one of the rows' boxes of that kind sent it.
    void updateColumnQuantitySpinBox(int value);
    void updateColumnStartSpinBox(double value);
    void updateColumnEndSpinBox(double value);
    void updateCoverageGoalSlider(int);
    void updateSPLRequirementSlider(int);
    void updateAirAbsorptionCompensationSlider(int);

    // Stops the running design and starts a new one from the current choices.
    void updateAll();
    // Engine texts are shown as plain text.
    void displayErrorMessage(QString message);
    // Takes the designed group (null when the engine gave up).
    void handleDoneProcessing(zok::LineArrayGroup* lag);
    void initializePage() override;
    bool validatePage() override;
    // The air-loss reference distances of a preset over the group's coverage range;
    // a group without columns leaves both as they are.
    static void calcAlFrontAndRear(double& dAlFrontRef, double& dAlRearRef, zok::LineArrayGroup* lag,
                                   zok::YubParametersPage::AirLossPresetTy nMode);

private:
    void bindForm();
    void showEditedGroup();
    void connectWidgets();
    void fillRequest(ArrayDesignRequest& request) const;
    void showColumns(const LineArrayGroup* lag);
    // The reference distances the checked air-loss button asks for.
    void airLossReferences(LineArrayGroup& designed, double& front, double& rear) const;
    void carryOver(LineArrayGroup& designed) const;
    // Whether the sender is one of the rows' boxes the member names.
    template <class Box>
    bool sentByRow(Box* ColumnRow::*box) const;

    Model* document;
    ArraySettingsPage* settingsPage;
    LineArrayGroup* editedGroup;
    ArrayPreview* view;
    DesignJobEngine* engine_ = nullptr;
    std::unique_ptr<LineArrayGroup> designedGroup_;
    bool designDone = false;
    DesignArrayWorkerThread* worker = nullptr;
    // Each started job's number; results of any other job are dropped.
    int currentJob = 0;
    std::unique_ptr<ArrayDesignRequest> request_;
    std::unique_ptr<QMessageBox> errorBox;
    QWidget* form = nullptr;
    Widgets w;
    QButtonGroup* airlossButtons = nullptr;
    QButtonGroup* overshootButtons = nullptr;
};

} // namespace zok
