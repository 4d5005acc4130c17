#pragma once

#include "assistant/services/ArrayDesignRequest.h"
#include "core/Point3D.h"
#include "definitions/HangMode.h"

#include <QString>
#include <QTimer>
#include <QWizardPage>

#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QHideEvent;
class QShowEvent;
class QSlider;
class QWidget;

namespace zok {

class ArrayPreview;
class ArraySettingsPage;
class DesignArrayWorkerThread;
class DesignJobEngine;
class LineArray;
class Model;
class Venue;

// The assistant's page for a single line array of any product but the QK5: which
// splays the design may use, where the coverage starts and ends (from the venue or
// by hand), how the array trades consistency against flying height and how loud it
// must play. Changes are gathered for a moment; then the page packs both pages'
// choices into a design request and designs the array on a worker thread, against
// a copy of the document's venue taken when the page was built. The designed array
// shows in the wizard's upper preview and is the page's result, owned by the page.
class CoverageGoalsPage : public QWizardPage
{
    Q_OBJECT

public:
    // How long changes are gathered before a design starts, in milliseconds.
    static constexpr int settleTime = 750;
    // Products whose arrays may splay at the front, by the start of their ident.
    static constexpr char frontSplayPrefix[] = "RQ5";

    struct Widgets
    {
        QCheckBox* nonIncrementalSplaysCheckBox = nullptr;
        QCheckBox* frontSplaysCheckBox = nullptr;
        QCheckBox* hingeExtensionCheckBox = nullptr;
        QCheckBox* modifyCoverageCheckBox = nullptr;
        QLabel* coverageStartLabel = nullptr;
        QDoubleSpinBox* coverageStartSpinBox = nullptr;
        QLabel* coverageEndLabel = nullptr;
        QDoubleSpinBox* coverageEndSpinBox = nullptr;
        QCheckBox* upperOvershootCheckBox = nullptr;
        QSlider* coverageGoalSlider = nullptr;
        QSlider* splRequirementSlider = nullptr;
        QProgressBar* progressBar = nullptr;
    };

    // The preview is the wizard's upper one, the document gives the venue, the
    // settings page the other choices; the edited array is the document's line
    // array being replaced (null for a new array or a group). None is owned.
    CoverageGoalsPage(ArrayPreview* view, Model* document, ArraySettingsPage* settingsPage, LineArray* editedArray,
                      QWidget* parent = nullptr);
    ~CoverageGoalsPage() override;

    const Widgets& widgets() const { return w; }

    // The design engine the page's jobs run on; null for the array design engine.
    // Not owned.
    void setDesignEngine(DesignJobEngine* engine) { engine_ = engine; }

    // The last design that arrived, owned by the page; the wizard copies it.
    LineArray* designedArray() const { return designedArray_.get(); }
    // The request of the last update.
    const ArrayDesignRequest* designRequest() const { return request_.get(); }
    // The page's own venue, which the designs read.
    const Venue* venueCopy() const { return venue_.get(); }

    // The coverage start and end (millimetres) that the venue gives an array
    // hanging at the point; false, and nothing written, without a venue copy.
    bool computeDefaultCoverage(const Point3D& hangPoint, float& start, float& end) const;
    // Whether the top product lists a connection to nothing whose front text speaks
    // of an extension, in the list its frame's hang mode chooses.
    bool hingeExtensionAvailable() const;
    // The hang mode of the top frame named by the top hang style; an empty mode when
    // there is none.
    HangMode topFlybarHangMode() const;
    static bool isFrontSplayProduct(int count, const QString& ident);

    // Entering the page drops the design of an earlier visit; showing the page
    // then designs anew.
    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;
    int nextId() const override;

public slots:
    void toggleNonIncrementalArraysCheckBox(bool allow);
    void toggleFrontSplaysCheckBox(bool allow);
    void toggleHingeExtensionCheckBox(bool allow);
    void toggleUpperOvershootCheckBox(bool allow);
    void toggleModifyCoverageCheckBox(bool allow);
    // Millimetres, shown in the display unit.
    void setCoverageStartSpinBox(double coverage);
    void setCoverageEndSpinBox(double coverage);
    void setCoverageGoalSlider(int goal);
    void setSPLRequirementSlider(int requirement);
    void setProgress(int percentage);

    void updateNonIncrementalArraysCheckBox(bool allow);
    void updateFrontSplaysCheckBox(bool allow);
    void updateHingeExtensionCheckBox(bool allow);
    void updateModifyCoverageCheckBox(bool allow);
    void updateCoverageStartSpinBox(double value);
    void updateCoverageEndSpinBox(double value);
    void updateUpperOvershootCheckBox(bool allow);
    void updateCoverageGoalSlider(int value);
    void updateSPLRequirementSlider(int value);

    // Builds a new request from both pages and, while the page shows, starts its
    // design.
    void updateAll();
    // Takes the designed array (null when the engine gave up).
    void handleDoneProcessing(zok::LineArray* la);
    // Engine texts are shown as plain text.
    void displayErrorMessage(QString message);

protected:
    void showEvent(QShowEvent* event) override;
    // A page that is not shown designs nothing: its reports would reach a preview
    // that shows another page's array.
    void hideEvent(QHideEvent* event) override;

private:
    void bindForm();
    void connectWidgets();
    void showEditedSettings();
    void showCoverage(float start, float end);
    // A control changed: the design waits until the changes settle.
    void markPending();
    void setPending(bool pending);
    // Also shows or hides the front-splay option, which only some products have.
    void fillRequest(ArrayDesignRequest& request);
    void startWorker();
    // Stops the running job; whatever it still sends is dropped on arrival.
    void stopWorker();

    ArrayPreview* view;
    Model* document;
    ArraySettingsPage* settingsPage;
    LineArray* editedArray;
    DesignJobEngine* engine_ = nullptr;
    std::unique_ptr<Venue> venue_;
    std::unique_ptr<ArrayDesignRequest> request_;
    DesignArrayWorkerThread* worker = nullptr;
    // Each started job's number; results of any other job are dropped.
    int currentJob = 0;
    std::unique_ptr<LineArray> designedArray_;
    QTimer settleTimer;
    bool pending = true;
    // Set when the wizard enters the page, cleared by the update the showing runs.
    bool enteredAnew = false;
    std::unique_ptr<QMessageBox> errorBox;
    QWidget* form = nullptr;
    Widgets w;
};

} // namespace zok
