#pragma once

#include "results/SPLDistributionWidget.h"
#include "results/SplHistogram.h"

#include <QDialog>

namespace zok {

class Model;
class SPLSamplerThread;
class SplChartWidget;
class SplSamplerOwner;

// How evenly the design covers the audience: samples the predicted SPL over every
// audience surface with an SPL sampler, keeps the fine histogram of the last
// completed pass and a display histogram re-binned from it to the user's range,
// width and alignment, and shows both in the chart with their statistics.
class SPLDistributionDialog : public QDialog
{
    Q_OBJECT

public:
    SPLDistributionDialog(SplSamplerOwner* owner, Model* document, QWidget* parent);
    ~SPLDistributionDialog() override;

    const SPLDistributionWidget& form() const { return ui; }
    SplChartWidget* chart() const { return chart_; }
    SPLSamplerThread* worker() const { return worker_; }
    const SplHistogram& fineHistogram() const { return fine_; }
    const SplHistogram& displayHistogram() const { return display_; }
    // Takes a histogram as a completed pass would hand it over.
    void setFineHistogram(const SplHistogram& histogram) { fine_ = histogram; }

    void initControls();
    void startWorker();
    void stopWorker();
    int alignment() const;
    void updateDistribution();

public slots:
    void onUpdateClicked();
    void onDoneClicked();
    void onFitSplClicked();
    void onSampleMethodChanged(int index);
    void onSampleSpacingChanged();
    void onDistMinSPLChanged(double value);
    void onDistMaxSPLChanged(double value);
    void onDistSpacingChanged(double value);
    void onDistAlignComboBoxChanged(int index);
    void onChartTypeChanged(int type);
    void onAdvancedChanged(int state);
    void onShowDataPoints(int state);
    void sampleWorkerFinished();
    void sampleWorkerProgress(int surface, int surfaces, float fraction);
    void sampleWorkerStarted(int surfaces, int ignored);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Sets the distribution spin boxes without their signals and updates once.
    void applyFit(float low, float high, float width);
    void fitRange();
    void fitNinety();
    // Cancels a running pass and lets it outlive the dialog.
    void releaseWorker();

    SPLDistributionWidget ui;
    SplSamplerOwner* owner_;
    Model* document_;
    SplHistogram fine_;
    SplHistogram display_;
    SplChartWidget* chart_ = nullptr;
    double lastSampleSpacing_ = 0.0;
    SPLSamplerThread* worker_ = nullptr;
};

} // namespace zok
