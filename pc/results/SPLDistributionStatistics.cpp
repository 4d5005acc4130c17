/*
 * Turns the fine histogram into what the chart shows and finds ranges that fit the data.
 * updateDistribution reads the spin boxes, re-bins fine_ into display_ and hands the statistics to
 * the chart. The two fits work out a range from fine_ and pass it to applyFit, which writes it to
 * the boxes and calls updateDistribution, so the displayed range comes from the boxes in either
 * case.
 */
#include "results/SPLDistributionDialog.h"
#include "results/SplChartWidget.h"

#include "model/Model.h"
#include "model/SplDisplayNode.h"
#include "model/Venue.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace zok {

namespace {

// The two-sided 90 % interval of a normal distribution, in deviations.
constexpr double ninetyPercent = 1.645;

} // namespace

void SPLDistributionDialog::updateDistribution()
{
    const Venue* venue = document_ ? document_->venue() : nullptr;
    if (venue && venue->displayNode()) {
        const SplDisplayNode* band = venue->displayNode();
        const std::vector<float> frequencies = SplDisplayNode::bandFrequencies(band->bandType());
        fine_.bandType = band->bandType();
        // An index outside the band's list leaves the previous frequency in place.
        const int index = band->frequencyIndex();
        if (index >= 0 && index < int(frequencies.size()))
            fine_.frequency = frequencies[size_t(index)];
    }
    // Has to come before the loop, which looks up the new buckets and adds to them.
    display_.setRange(float(ui.doubleSpinBoxDistMinSPL->value()), float(ui.doubleSpinBoxDistMaxSPL->value()),
                      float(ui.doubleSpinBoxDistSpacing->value()), alignment());
    // The lowest bin and the two highest of the fine histogram hold what the grids
    // clamp to; they stay out of the display.
    for (int j = 1; j <= fine_.binCount() - 3; ++j) {
        const int c = fine_.bins[size_t(j)];
        if (c <= 0)
            continue;
        const int i = display_.binIndex(fine_.binValue(j));
        if (i >= 0)
            display_.bins[size_t(i)] += c;
    }

    // The statistics come from the fine bins, so the user's range and width do not change them.
    const int first = fine_.firstOccupied();
    const int last = fine_.lastOccupied();
    const auto [mean, deviation] = fine_.meanAndDeviation(0.0f);
    const int count = fine_.total();
    // A mean of 90 and a deviation of 4 give 83.42 and 96.58.
    const float low = float(double(mean) - ninetyPercent * double(deviation));
    const float high = float(double(mean) + ninetyPercent * double(deviation));
    int below = 0;
    int above = 0;
    const int lowBin = fine_.binIndex(low);
    const int highBin = fine_.binIndex(high);
    // The bins that hold the limits count on neither side. A negative bin index, or a low limit in
    // bin 0, leaves that side at 0.
    for (int j = 0; j < fine_.binCount(); ++j) {
        if (lowBin > 0 && j < lowBin)
            below += fine_.bins[size_t(j)];
        if (highBin >= 0 && j > highBin)
            above += fine_.bins[size_t(j)];
    }

    chart_->mean = mean;
    chart_->deviation = deviation;
    chart_->minSample = first >= 0 ? fine_.binValue(first) : 0.0f;
    chart_->maxSample = last >= 0 ? fine_.binValue(last) : 0.0f;
    chart_->count = count;
    chart_->sampleSpacing = float(ui.doubleSpinBoxSampleSpacing->value());
    chart_->low90 = low;
    chart_->high90 = high;
    chart_->percentBelow = count > 0 ? float(below) / float(count) * 100.0f : 0.0f;
    chart_->percentAbove = count > 0 ? float(above) / float(count) * 100.0f : 0.0f;
    chart_->update();
}

void SPLDistributionDialog::onFitSplClicked()
{
    if (sender() == ui.pushButtonDist90)
        fitNinety();
    else
        fitRange();
}

// Rounds the limits to whole decibels and adds 3 dB on both sides: 83.42 and 96.58 become 80 and
// 100.
void SPLDistributionDialog::fitNinety()
{
    const auto [mean, deviation] = fine_.meanAndDeviation(1.0f);
    const float low = std::roundf(float(double(mean) - ninetyPercent * double(deviation))) - 3.0f;
    const float high = std::roundf(float(double(mean) + ninetyPercent * double(deviation))) + 3.0f;
    // Fewer than two samples have no spread to fit to.
    if (!std::isfinite(low) || !std::isfinite(high))
        return;
    applyFit(low, high, 3.0f);
}

void SPLDistributionDialog::fitRange()
{
    // With no occupied bin these values stay, and the box raises -1 to its minimum of 0, which
    // shows the full range.
    float low = -1.0f;
    float high = SplHistogram::TopDb;
    bool found = false;
    for (int j = 0; j <= fine_.binCount() - 2; ++j) {
        if (fine_.bins[size_t(j)] <= 0)
            continue;
        if (!found)
            low = fine_.binValue(j);
        high = fine_.binValue(j);
        found = true;
    }
    applyFit(low, high, 1.0f);
}

// The slots would act on half-set values: going from 60-70 to 80-95, the new minimum of 80 would
// be cut back to the old maximum of 70. Hence the blocked signals and the single update at the
// end.
void SPLDistributionDialog::applyFit(float low, float high, float width)
{
    const auto set = [](QDoubleSpinBox* box, float value) {
        const QSignalBlocker blocker(box);
        box->setValue(double(value));
    };
    set(ui.doubleSpinBoxDistSpacing, width);
    set(ui.doubleSpinBoxDistMinSPL, low);
    set(ui.doubleSpinBoxDistMaxSPL, high);
    updateDistribution();
}

} // namespace zok
