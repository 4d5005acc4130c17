#pragma once

#include "acoustics/DrupLayoutSearch.h"
#include "assistant/services/ArrayDesignRequest.h"

#include <QList>
#include <QString>
#include <QWizardPage>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QSlider;
class QTimerEvent;
class QWidget;

namespace zok {

class ArrayPreview;
class ArraySettingsPage;
class DesignArrayWorkerThread;
class DesignJobEngine;
class LineArrayGroup;
class Model;
class Venue;

// The assistant's page for subwoofer layouts: the horizontal coverage limits,
// optionally the coverage distances, the SPL requirement, the coverage goal and
// the rejection goal. When changes have settled the page asks the engine for
// candidate layouts on a worker thread and offers them in its configuration box;
// the chosen one shows in the wizard's upper preview and is the page's result. The
// page owns the groups of the layouts it holds.
class DrupParametersPage : public QWizardPage
{
    Q_OBJECT

public:
    // How long changes are gathered before a design starts, in milliseconds.
    static constexpr int settleTime = 200;
    // The sliders' scales for the goals the groups store between 0 and 1.
    static constexpr float goalScale = 10.0f;
    static constexpr float rejectionStep = 0.25f;

    struct Widgets
    {
        QComboBox* configurationComboBox = nullptr;
        QLabel* horizontalCoverageNegLabel = nullptr;
        QDoubleSpinBox* horizontalCoverageNegSpinBox = nullptr;
        QLabel* horizontalCoveragePosLabel = nullptr;
        QDoubleSpinBox* horizontalCoveragePosSpinBox = nullptr;
        QCheckBox* modifyCoverageCheckBox = nullptr;
        QLabel* coverageStartLabel = nullptr;
        QDoubleSpinBox* coverageStartSpinBox = nullptr;
        QLabel* coverageEndLabel = nullptr;
        QDoubleSpinBox* coverageEndSpinBox = nullptr;
        QSlider* splRequirementSlider = nullptr;
        QSlider* coverageGoalSlider = nullptr;
        QSlider* rejectionSlider = nullptr;
        QProgressBar* progressBar = nullptr;
    };

    // None of them is owned; the edited group is null for a new array or a single
    // line array.
    DrupParametersPage(Model* document, ArraySettingsPage* settingsPage, LineArrayGroup* editedGroup,
                       ArrayPreview* view, QWidget* parent = nullptr);
    ~DrupParametersPage() override;

    const Widgets& widgets() const { return w; }

    // The design engine the page's jobs run on; null for the array design engine.
    // Not owned.
    void setDesignEngine(DesignJobEngine* engine) { engine_ = engine; }

    // The group of the layout the user chose, owned by the page; null while there
    // is none. The wizard copies it.
    LineArrayGroup* selectedLayoutGroup() const;
    const QList<DrupLayout>& layouts() const { return layouts_; }
    const ArrayDesignRequest* designRequest() const { return request_.get(); }
    bool updatePending() const { return timerId != 0; }

    // The coverage start and end (millimetres) the page's venue copy gives an array
    // hanging at the point; false without a venue copy.
    bool computeDefaultCoverage(const Point3D& hangPoint, float& start, float& end) const;
    // The default coverage for the edited group's hang point and the horizontal
    // limits at a quarter turn either side.
    void resetCoverage();

    bool isComplete() const override { return designDone; }
    int nextId() const override { return -1; }

public slots:
    void setSPLRequirementSlider(int value);
    void setRejection(int value);
    void setProgress(int value);
    void updateModifyCoverageCheckBox(bool enable);
    void displayErrorMessage(QString message);
    void handleDoneProcessing(QList<zok::DrupLayout> lags);
    void initializePage() override;
    // Restarts the settle timer.
    void triggerUpdate();
    void updateAll();
    void configurationChanged(int idx);
    bool validatePage() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void bindForm();
    void showEditedGoals();
    void enableCoverageBoxes(bool enable);
    void connectWidgets();
    void fillRequest(ArrayDesignRequest& request) const;
    void carryOver(LineArrayGroup& designed) const;
    void storeGoals(LineArrayGroup& designed) const;
    // Deletes the groups of the held layouts.
    void dropLayouts();

    Model* document;
    ArraySettingsPage* settingsPage;
    LineArrayGroup* editedGroup;
    ArrayPreview* view;
    DesignJobEngine* engine_ = nullptr;
    std::unique_ptr<Venue> venue_;
    QList<DrupLayout> layouts_;
    bool designDone = false;
    DesignArrayWorkerThread* worker = nullptr;
    // Each started job's number; results of any other job are dropped.
    int currentJob = 0;
    std::unique_ptr<ArrayDesignRequest> request_;
    std::unique_ptr<QMessageBox> errorBox;
    QWidget* form = nullptr;
    Widgets w;
    int timerId = 0;
};

} // namespace zok
