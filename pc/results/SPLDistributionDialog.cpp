/*
 * Runs the SPL sampling dialog: a background pass collects levels, and the chart shows how they
 * are spread. A pass begins in startWorker and ends in sampleWorkerFinished, which copies the
 * sampler's histogram into fine_ and fits the range to it. Changes to range, width or alignment go
 * to updateDistribution, which re-bins fine_ into display_ without sampling again. worker_ is the
 * shared state: it points to the current pass and is null when there is none. initControls must
 * run after construction and before the other methods that draw, because chart_ is null until
 * then.
 */
#include "results/SPLDistributionDialog.h"
#include "results/SPLSamplerThread.h"
#include "results/SplChartWidget.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

// The fine histogram gets 0.1 dB bins, and display_ starts as a copy so that both have a range
// before the first pass. setupUi creates the controls; their ranges, values and connections wait
// for initControls.
SPLDistributionDialog::SPLDistributionDialog(SplSamplerOwner* owner, Model* document, QWidget* parent)
    : QDialog(parent, Qt::Dialog), owner_(owner), document_(document)
{
    fine_.setRange(0.0f, SplHistogram::TopDb, 0.1f, SplHistogram::AlignCentre);
    display_ = fine_;
    ui.setupUi(this);
    prepareDialogWindow(this, theme::isDark);
    resize(dpiScaleRounded(800), dpiScaleRounded(600));
}

SPLDistributionDialog::~SPLDistributionDialog()
{
    // The dialog's base hides it, and the spacing box that loses its focus then
    // finishes its editing: the slot would run on a dialog whose members are gone.
    disconnect(ui.doubleSpinBoxSampleSpacing, nullptr, this, nullptr);
    releaseWorker();
}

// Gives the controls their values before connecting them, so that no slot runs on a half-built
// form. The calls at the end then start the first pass and draw the chart.
void SPLDistributionDialog::initControls()
{
    ui.labelSampleMethod->setToolTip(QStringLiteral("0: sampled from SPL image map data. Auto fit SPL to avoid "
                                                    "truncating data first.\n1: sampled from SPL model data (best)"));
    ui.labelSampleSpacing->setToolTip(QStringLiteral("Distance between samples relative to:\nFlat XY - horizontal XY "
                                                     "plane spacing\nSurface - spacing along surface"));
    ui.labelDistMinSPL->setToolTip(QStringLiteral("Minimum SPL Level to chart"));
    ui.labelDistMaxSPL->setToolTip(QStringLiteral("Maximum SPL Level to chart"));
    ui.labelDistSpacing->setToolTip(QStringLiteral("Chart resolution in dB"));
    ui.labelDistAlign->setToolTip(
        QStringLiteral("Bucket is centered, (left) begins at, or (right) ends at, alignment"));

    chart_ = new SplChartWidget;
    // The chart keeps the addresses of both members, so a histogram assigned to them later is seen
    // at the next repaint without handing it over again.
    chart_->fineHistogram = &fine_;
    chart_->displayHistogram = &display_;
    chart_->setMouseLabel(ui.labelMouseText);
    chart_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* chartLayout = new QVBoxLayout(ui.widgetChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(chart_);
    ui.widgetChart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Queued, so the slot that shows and hides controls runs from the event loop, after the chart
    // code that emitted the signal has returned.
    connect(chart_, &SplChartWidget::chartTypeChanged, this, &SPLDistributionDialog::onChartTypeChanged,
            Qt::QueuedConnection);

    connect(ui.pushButtonUpdate, &QPushButton::clicked, this, &SPLDistributionDialog::onUpdateClicked);
    connect(ui.pushButtonDone, &QPushButton::clicked, this, &SPLDistributionDialog::onDoneClicked);
    connect(ui.pushButtonDistFit, &QPushButton::clicked, this, &SPLDistributionDialog::onFitSplClicked);
    connect(ui.pushButtonDist90, &QPushButton::clicked, this, &SPLDistributionDialog::onFitSplClicked);
    // Push buttons in a QDialog are auto-default. Left so, pressing Enter to finish a spin box
    // value could also click one of them.
    for (QPushButton* button : {ui.pushButtonUpdate, ui.pushButtonDone, ui.pushButtonDistFit, ui.pushButtonDist90})
        button->setAutoDefault(false);

    const auto decibels = [](QDoubleSpinBox* box, double minimum, double value) {
        box->setSuffix(QStringLiteral(" dB"));
        box->setDecimals(1);
        box->setRange(minimum, SplHistogram::TopDb);
        box->setValue(value);
    };
    decibels(ui.doubleSpinBoxDistMinSPL, 0.0, 0.0);
    decibels(ui.doubleSpinBoxDistMaxSPL, 0.0, SplHistogram::TopDb);
    decibels(ui.doubleSpinBoxDistSpacing, 0.1, 1.0);
    connect(ui.doubleSpinBoxDistMinSPL, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SPLDistributionDialog::onDistMinSPLChanged);
    connect(ui.doubleSpinBoxDistMaxSPL, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SPLDistributionDialog::onDistMaxSPLChanged);
    connect(ui.doubleSpinBoxDistSpacing, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SPLDistributionDialog::onDistSpacingChanged);

    ui.comboBoxDistAlign->addItem(QStringLiteral("Center"), SplHistogram::AlignCentre);
    ui.comboBoxDistAlign->addItem(QStringLiteral("Left"), SplHistogram::AlignLeft);
    ui.comboBoxDistAlign->addItem(QStringLiteral("Right"), SplHistogram::AlignRight);
    ui.comboBoxDistAlign->setCurrentIndex(1);
    connect(ui.comboBoxDistAlign, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SPLDistributionDialog::onDistAlignComboBoxChanged);

    QDoubleSpinBox* spacing = ui.doubleSpinBoxSampleSpacing;
    spacing->setDecimals(1);
    // The limits in feet are the metric ones converted: 0.1 m is 0.328084 ft and 0.5 m is 1.64042
    // ft. With one decimal the box holds the latter as 1.6.
    if (isMetric()) {
        spacing->setSuffix(QStringLiteral("m"));
        spacing->setRange(0.1, 10.0);
        spacing->setValue(0.5);
    } else {
        spacing->setSuffix(QStringLiteral("ft"));
        spacing->setRange(0.328084, 32.8084);
        spacing->setValue(1.64042);
    }
    connect(spacing, &QDoubleSpinBox::editingFinished, this, &SPLDistributionDialog::onSampleSpacingChanged);

    // The index of an entry is the method number that startWorker passes to the sampler, so the
    // order matters.
    ui.comboBoxSampleMethod->addItem(QStringLiteral("0: Cached Surface SPL"));
    ui.comboBoxSampleMethod->addItem(QStringLiteral("1: Raw SPL Data (Slow)"));
    ui.comboBoxSampleMethod->setCurrentIndex(0);
    connect(ui.comboBoxSampleMethod, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SPLDistributionDialog::onSampleMethodChanged);
    onAdvancedChanged(Qt::Unchecked);

    ui.spinBoxSmooth->setRange(0, 4);
    ui.spinBoxSmooth->setValue(0);
    const bool lineControls = ui.comboBoxChartType->currentIndex() != SplChartWidget::BarChart;
    ui.widgetSmoothing->setVisible(lineControls);
    ui.checkBoxShowData->setVisible(lineControls);
    connect(ui.spinBoxSmooth, qOverload<int>(&QSpinBox::valueChanged), chart_, &SplChartWidget::setSmoothing);
    connect(ui.checkBoxShowData, &QCheckBox::stateChanged, this, &SPLDistributionDialog::onShowDataPoints);
    connect(ui.comboBoxChartType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SPLDistributionDialog::onChartTypeChanged);

    ui.checkBoxAdvanced->setVisible(isInternalMode());
    if (isInternalMode())
        connect(ui.checkBoxAdvanced, &QCheckBox::stateChanged, this, &SPLDistributionDialog::onAdvancedChanged);

    // lastSampleSpacing_ is still 0, a value the box cannot hold, so this call starts the first
    // pass.
    onSampleSpacingChanged();
    // A histogram set before this call gives the starting range. The minimum goes first, while the
    // maximum is still TopDb, so its slot does not cut it back.
    if (fine_.total() > 0) {
        ui.doubleSpinBoxDistMinSPL->setValue(fine_.binValue(fine_.firstOccupied()));
        ui.doubleSpinBoxDistMaxSPL->setValue(fine_.binValue(fine_.lastOccupied()));
    }
    updateDistribution();
}

int SPLDistributionDialog::alignment() const
{
    const int data = ui.comboBoxDistAlign->currentData().toInt();
    return data == SplHistogram::AlignLeft || data == SplHistogram::AlignRight ? data : SplHistogram::AlignCentre;
}

// Starts a pass with the spacing and method now in the form. It overwrites worker_, so callers
// first make sure that no pass is current; the dialog could no longer cancel one whose pointer was
// lost.
void SPLDistributionDialog::startWorker()
{
    const float spacing = fromDisplayLength(float(ui.doubleSpinBoxSampleSpacing->value()));
    ui.labelSamplingWarning->clear();
    const Venue* venue = document_ ? document_->venue() : nullptr;
    chart_->colourMin = venue ? venue->minSpl() : 0.0f;
    chart_->colourMax = venue ? venue->maxSpl() : 0.0f;
    chart_->update();
    const int method = std::clamp(ui.comboBoxSampleMethod->currentIndex(), 0, 1);
    ui.progressBarSurface->setRange(0, SPLSamplerThread::PerMille);
    ui.progressBarSurface->show();
    ui.pushButtonUpdate->setText(QStringLiteral("Cancel"));

    auto* sampler = new SPLSamplerThread(owner_, spacing, method, this);
    // Slots run in the order they were connected, so the sampler's own handler comes before
    // sampleWorkerFinished.
    connect(sampler, &QThread::finished, sampler, &SPLSamplerThread::handleFinished);
    connect(sampler, &SPLSamplerThread::progress, this, &SPLDistributionDialog::sampleWorkerProgress);
    connect(sampler, &SPLSamplerThread::progressStart, this, &SPLDistributionDialog::sampleWorkerStarted);
    connect(sampler, &QThread::finished, this, &SPLDistributionDialog::sampleWorkerFinished);
    worker_ = sampler;
    sampler->start(QThread::InheritPriority);
}

// Flags the pass as cancelled and forgets it without waiting for its thread. With no pass it just
// resets the progress bar and the button.
void SPLDistributionDialog::stopWorker()
{
    if (worker_) {
        disconnect(worker_, nullptr, this, nullptr);
        worker_->cancelled = true;
        // The dialog's finished slot is now disconnected, so for a thread that has already ended
        // the deletion is requested here.
        if (worker_->isFinished())
            worker_->deleteLater();
        worker_ = nullptr;
    }
    ui.progressBarSurface->hide();
    ui.pushButtonUpdate->setText(QStringLiteral("Update"));
}

void SPLDistributionDialog::releaseWorker()
{
    if (!worker_)
        return;
    // stopWorker clears worker_, so the pointer is kept here. It can still be used below because
    // deleteLater acts from the event loop, not at once.
    SPLSamplerThread* sampler = worker_;
    stopWorker();
    // A pass still running must not die with the dialog: it deletes itself once its
    // thread has ended.
    if (!sampler->isFinished())
        sampler->setParent(nullptr);
}

void SPLDistributionDialog::closeEvent(QCloseEvent* event)
{
    releaseWorker();
    QDialog::closeEvent(event);
}

void SPLDistributionDialog::onUpdateClicked()
{
    // The same button starts and cancels, and worker_ tells which. Cancelling leaves fine_ alone,
    // so the chart keeps the last completed pass.
    if (worker_) {
        stopWorker();
        ui.labelSurfaceCount->setText(QStringLiteral("Cancelled"));
        return;
    }
    startWorker();
}

void SPLDistributionDialog::onDoneClicked()
{
    close();
}

// A new method takes effect at the next startWorker, which reads the combo box itself.
void SPLDistributionDialog::onSampleMethodChanged(int) {}

void SPLDistributionDialog::onSampleSpacingChanged()
{
    // editingFinished also fires when the box merely loses focus, so an unchanged spacing must not
    // restart the sampling.
    const double spacing = ui.doubleSpinBoxSampleSpacing->value();
    if (spacing == lastSampleSpacing_)
        return;
    lastSampleSpacing_ = spacing;
    stopWorker();
    startWorker();
}

void SPLDistributionDialog::onDistMinSPLChanged(double value)
{
    const float maximum = float(ui.doubleSpinBoxDistMaxSPL->value());
    // A minimum above the maximum is pulled back to it: 95 with a maximum of 90 becomes 90.
    // Signals are blocked so that the correction does not enter this slot again.
    if (float(value) > maximum) {
        const QSignalBlocker blocker(ui.doubleSpinBoxDistMinSPL);
        ui.doubleSpinBoxDistMinSPL->setValue(double(maximum));
    }
    updateDistribution();
}

void SPLDistributionDialog::onDistMaxSPLChanged(double value)
{
    const float minimum = float(ui.doubleSpinBoxDistMinSPL->value());
    if (minimum > float(value)) {
        const QSignalBlocker blocker(ui.doubleSpinBoxDistMaxSPL);
        ui.doubleSpinBoxDistMaxSPL->setValue(double(minimum));
    }
    updateDistribution();
}

void SPLDistributionDialog::onDistSpacingChanged(double)
{
    updateDistribution();
}

void SPLDistributionDialog::onDistAlignComboBoxChanged(int)
{
    updateDistribution();
}

void SPLDistributionDialog::onChartTypeChanged(int type)
{
    const bool line = type == SplChartWidget::LineChart;
    ui.checkBoxShowData->setVisible(line);
    ui.widgetSmoothing->setVisible(line);
    // When the chart is the sender, just the controls follow the type it reports. Storing that
    // type in requestedType would override the choice made in the combo box.
    if (sender() != ui.comboBoxChartType)
        return;
    chart_->requestedType = type;
    chart_->showDataPoints = ui.checkBoxShowData->isChecked();
    chart_->update();
}

void SPLDistributionDialog::onAdvancedChanged(int state)
{
    const bool shown = isInternalMode() && state == Qt::Checked;
    ui.comboBoxSampleMethod->setVisible(shown);
    ui.labelSampleMethod->setVisible(shown);
}

void SPLDistributionDialog::onShowDataPoints(int)
{
    chart_->showDataPoints = ui.checkBoxShowData->isChecked();
    chart_->requestedType = ui.comboBoxChartType->currentIndex();
    chart_->update();
    updateDistribution();
}

// The total is the sum of both counts: 5 surfaces and 2 ignored give "2 of 7". startWorker has
// cleared the label, so the early return leaves no warning.
void SPLDistributionDialog::sampleWorkerStarted(int surfaces, int ignored)
{
    if (ignored < 1)
        return;
    if (surfaces < 1)
        ui.labelSamplingWarning->setText(
            QStringLiteral("<font color=red>WARNING:</font> Surface SPL data is unavailable."));
    else
        ui.labelSamplingWarning->setText(QStringLiteral("<font color=red>WARNING:</font> %1 of %2 audience surfaces do "
                                                        "not have SPL data available and will be ignored")
                                             .arg(ignored)
                                             .arg(surfaces + ignored));
}

void SPLDistributionDialog::sampleWorkerProgress(int surface, int surfaces, float fraction)
{
    ui.labelSurfaceCount->setText(QStringLiteral("Surface %1 of %2").arg(surface).arg(surfaces));
    ui.progressBarSurface->setValue(int(fraction * float(SPLSamplerThread::PerMille)));
}

void SPLDistributionDialog::sampleWorkerFinished()
{
    auto* sampler = qobject_cast<SPLSamplerThread*>(sender());
    if (!sampler)
        return;
    // A pass that is no longer current must not replace fine_ or reset the controls of its
    // successor.
    if (sampler != worker_) {
        if (!sampler->cancelled) {
            disconnect(sampler, nullptr, this, nullptr);
            sampler->deleteLater();
        }
        return;
    }
    disconnect(sampler, nullptr, this, nullptr);
    // The histogram of a cancelled pass is not taken, so fine_ keeps the previous result.
    if (!sampler->cancelled) {
        fine_ = sampler->histogram();
        sampler->deleteLater();
    }
    worker_ = nullptr;
    ui.progressBarSurface->hide();
    ui.pushButtonUpdate->setText(QStringLiteral("Update"));
    // Replaces the user's range and spacing with a fit to fine_ and redraws through applyFit.
    fitRange();
}

} // namespace zok
