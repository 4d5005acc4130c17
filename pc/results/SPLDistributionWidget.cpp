/*
 * Builds the widgets and layouts of the SPL distribution form: the chart area on top, a row with
 * the sampling, distribution and chart groups below it, and a bottom row with the Done button.
 * setupUi stores the controls in members, through which the dialog reaches them later. It connects
 * no signals and sets no numeric ranges; SPLDistributionDialog::initControls does that, and also
 * fills the method and alignment lists and places the chart.
 */
#include "results/SPLDistributionWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

namespace zok {

namespace {

// Creates a widget, passing the extra arguments to its constructor ahead of the parent: a label
// with a text becomes QLabel(text, parent). The parent owns the result, so the members that store
// it must not delete it.
template <class Widget, class... Arguments>
Widget* named(const char* name, QWidget* parent, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Has to run before any member is used, and once per dialog, since a QWidget accepts just one
// top-level layout.
void SPLDistributionWidget::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("SPLDistributionWidget"));
    dialog->setWindowTitle(QStringLiteral("SPL Distribution"));
    // SPLDistributionDialog replaces this size right after the call with a DPI-scaled 800 by 600.
    dialog->resize(672, 277);
    auto* top = new QVBoxLayout(dialog);

    widgetChartArea = named<QWidget>("widgetChartArea", dialog);
    widgetChartArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* chartLayout = new QVBoxLayout(widgetChartArea);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // An empty holder: initControls gives it a layout and puts the chart inside.
    widgetChart = named<QWidget>("widgetChart", widgetChartArea);
    widgetChart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    chartLayout->addWidget(widgetChart, 1);
    // The stretch of 1 gives the chart area the spare height when the dialog grows; the two rows
    // below it have none.
    top->addWidget(widgetChartArea, 1);

    widget_3 = named<QWidget>("widget_3", dialog);
    auto* groups = new QHBoxLayout(widget_3);
    groups->setContentsMargins(0, 0, 0, 0);

    groupBoxSampling = named<QGroupBox>("groupBoxSampling", widget_3, QStringLiteral("Sampling"));
    auto* sampling = new QGridLayout(groupBoxSampling);
    labelSampleMethod = named<QLabel>("labelSampleMethod", groupBoxSampling, QStringLiteral("Method"));
    comboBoxSampleMethod = named<QComboBox>("comboBoxSampleMethod", groupBoxSampling);
    comboBoxSampleMethod->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The label and the box are alone in row 0, so the row closes up when onAdvancedChanged hides
    // both.
    sampling->addWidget(labelSampleMethod, 0, 0);
    sampling->addWidget(comboBoxSampleMethod, 0, 1);
    labelSampleSpacing = named<QLabel>("labelSampleSpacing", groupBoxSampling, QStringLiteral("Spacing"));
    // The suffix and limits depend on the user's units and are set in initControls.
    doubleSpinBoxSampleSpacing = named<QDoubleSpinBox>("doubleSpinBoxSampleSpacing", groupBoxSampling);
    sampling->addWidget(labelSampleSpacing, 1, 0);
    sampling->addWidget(doubleSpinBoxSampleSpacing, 1, 1);
    // This text stays until the first progress report or a cancel overwrites it.
    labelSurfaceCount = named<QLabel>("labelSurfaceCount", groupBoxSampling, QStringLiteral("TextLabel"));
    // The caption changes to "Cancel" while a pass is running and back to "Update" when it ends.
    pushButtonUpdate = named<QPushButton>("pushButtonUpdate", groupBoxSampling, QStringLiteral("Update"));
    sampling->addWidget(labelSurfaceCount, 2, 0);
    sampling->addWidget(pushButtonUpdate, 2, 1);
    progressBarSurface = named<QProgressBar>("progressBarSurface", groupBoxSampling);
    // The label above names the surface in progress, so the bar carries no text of its own.
    progressBarSurface->setTextVisible(false);
    sampling->addWidget(progressBarSurface, 3, 0, 1, 2);
    labelSamplingWarning = named<QLabel>("labelSamplingWarning", groupBoxSampling);
    // The longest warning runs over several lines rather than widening the dialog.
    labelSamplingWarning->setWordWrap(true);
    sampling->addWidget(labelSamplingWarning, 4, 0, 1, 2);
    // The Sampling group alone has a stretch, so it takes the spare width, which gives the warning
    // more room before it wraps.
    groups->addWidget(groupBoxSampling, 1);

    groupBoxDistribution = named<QGroupBox>("groupBoxDistribution", widget_3, QStringLiteral("Distribution"));
    auto* distribution = new QGridLayout(groupBoxDistribution);
    labelDistMinSPL = named<QLabel>("labelDistMinSPL", groupBoxDistribution, QStringLiteral("Min"));
    doubleSpinBoxDistMinSPL = named<QDoubleSpinBox>("doubleSpinBoxDistMinSPL", groupBoxDistribution);
    labelDistSpacing = named<QLabel>("labelDistSpacing", groupBoxDistribution, QStringLiteral("Spacing"));
    doubleSpinBoxDistSpacing = named<QDoubleSpinBox>("doubleSpinBoxDistSpacing", groupBoxDistribution);
    // Columns alternate between label and field, so two settings share a row. Row 1 stays empty.
    distribution->addWidget(labelDistMinSPL, 0, 0);
    distribution->addWidget(doubleSpinBoxDistMinSPL, 0, 1);
    distribution->addWidget(labelDistSpacing, 0, 2);
    distribution->addWidget(doubleSpinBoxDistSpacing, 0, 3);
    labelDistMaxSPL = named<QLabel>("labelDistMaxSPL", groupBoxDistribution, QStringLiteral("Max"));
    doubleSpinBoxDistMaxSPL = named<QDoubleSpinBox>("doubleSpinBoxDistMaxSPL", groupBoxDistribution);
    labelDistAlign = named<QLabel>("labelDistAlign", groupBoxDistribution, QStringLiteral("Align"));
    comboBoxDistAlign = named<QComboBox>("comboBoxDistAlign", groupBoxDistribution);
    distribution->addWidget(labelDistMaxSPL, 2, 0);
    distribution->addWidget(doubleSpinBoxDistMaxSPL, 2, 1);
    distribution->addWidget(labelDistAlign, 2, 2);
    distribution->addWidget(comboBoxDistAlign, 2, 3);
    widget_2 = named<QWidget>("widget_2", groupBoxDistribution);
    auto* fits = new QHBoxLayout(widget_2);
    fits->setContentsMargins(0, 0, 0, 0);
    fits->addStretch();
    // This button leads to fitNinety, which uses a 3 dB spacing and a 3 dB margin on both sides.
    // The other one leads to fitRange, with a spacing of 1 dB.
    pushButtonDist90 = named<QPushButton>("pushButtonDist90", widget_2, QStringLiteral("90% 3dB"));
    pushButtonDistFit = named<QPushButton>("pushButtonDistFit", widget_2, QStringLiteral("Fit Range"));
    fits->addWidget(pushButtonDist90);
    fits->addWidget(pushButtonDistFit);
    distribution->addWidget(widget_2, 3, 0, 1, 4);
    groups->addWidget(groupBoxDistribution);

    groupBoxChart = named<QGroupBox>("groupBoxChart", widget_3, QStringLiteral("Chart"));
    auto* chart = new QVBoxLayout(groupBoxChart);
    auto* typeRow = new QHBoxLayout;
    labelChartType = named<QLabel>("labelChartType", groupBoxChart, QStringLiteral("Type"));
    comboBoxChartType = named<QComboBox>("comboBoxChartType", groupBoxChart);
    // The dialog uses the index of an entry directly as the chart type and compares it with
    // SplChartWidget's constants, so reordering the entries would select the wrong chart.
    comboBoxChartType->addItems({QStringLiteral("Auto"), QStringLiteral("Bar Chart"), QStringLiteral("Line")});
    typeRow->addWidget(labelChartType);
    typeRow->addWidget(comboBoxChartType);
    chart->addLayout(typeRow);
    // Holds the label and the spin box together, so that one setVisible call hides both for a bar
    // chart.
    widgetSmoothing = named<QWidget>("widgetSmoothing", groupBoxChart);
    auto* smoothing = new QHBoxLayout(widgetSmoothing);
    smoothing->setContentsMargins(0, 0, 0, 0);
    labelSmoothing = named<QLabel>("labelSmoothing", widgetSmoothing, QStringLiteral("Smoothing Level"));
    spinBoxSmooth = named<QSpinBox>("spinBoxSmooth", widgetSmoothing);
    smoothing->addWidget(labelSmoothing);
    smoothing->addWidget(spinBoxSmooth);
    chart->addWidget(widgetSmoothing);
    checkBoxShowData = named<QCheckBox>("checkBoxShowData", groupBoxChart, QStringLiteral("Show Data Points"));
    // Set before initControls connects the signal, so onShowDataPoints does not run here, while
    // the chart does not exist yet.
    checkBoxShowData->setChecked(true);
    chart->addWidget(checkBoxShowData);
    chart->addStretch();
    // initControls passes this label to the chart through setMouseLabel. The stretch above keeps
    // it at the bottom of the group.
    labelMouseText = named<QLabel>("labelMouseText", groupBoxChart, QStringLiteral("Mouse At:"));
    chart->addWidget(labelMouseText);
    groups->addWidget(groupBoxChart);
    top->addWidget(widget_3);

    widget_4 = named<QWidget>("widget_4", dialog);
    auto* bottom = new QHBoxLayout(widget_4);
    bottom->setContentsMargins(0, 0, 0, 0);
    checkBoxAdvanced = named<QCheckBox>("checkBoxAdvanced", widget_4, QStringLiteral("Advanced"));
    pushButtonDone = named<QPushButton>("pushButtonDone", widget_4, QStringLiteral("Done"));
    bottom->addWidget(checkBoxAdvanced);
    // Keeps Done at the right edge even when the Advanced box is hidden, as it is outside internal
    // mode.
    bottom->addStretch();
    bottom->addWidget(pushButtonDone);
    top->addWidget(widget_4);
}

} // namespace zok
