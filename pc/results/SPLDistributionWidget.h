/*
 * Gathers the controls of one dialog as plain pointers in a struct, so that code holding the
 * struct can reach each control by member name. The members start out null, and setupUi takes the
 * dialog the form belongs to, so it has to run before any member is used.
 */
#pragma once

// Forward declarations are enough because the struct holds only pointers. Code that calls into a
// control must include that control's own Qt header.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

namespace zok {

// The form of the SPL distribution dialog, built in code: the chart area on top,
// then the sampling, distribution and chart groups, then the advanced switch and
// "Done".
struct SPLDistributionWidget
{
    void setupUi(QWidget* dialog);

    // These are raw pointers and the struct has no destructor, so destroying it deletes no widget.
    // A copy of the struct points to the same widgets as the original.
    QWidget* widgetChartArea = nullptr;
    QWidget* widgetChart = nullptr;
    QWidget* widget_3 = nullptr;
    QGroupBox* groupBoxSampling = nullptr;
    QLabel* labelSampleMethod = nullptr;
    QComboBox* comboBoxSampleMethod = nullptr;
    QLabel* labelSampleSpacing = nullptr;
    QDoubleSpinBox* doubleSpinBoxSampleSpacing = nullptr;
    QLabel* labelSurfaceCount = nullptr;
    QPushButton* pushButtonUpdate = nullptr;
    QProgressBar* progressBarSurface = nullptr;
    QLabel* labelSamplingWarning = nullptr;
    QGroupBox* groupBoxDistribution = nullptr;
    QLabel* labelDistMinSPL = nullptr;
    QDoubleSpinBox* doubleSpinBoxDistMinSPL = nullptr;
    QLabel* labelDistSpacing = nullptr;
    QDoubleSpinBox* doubleSpinBoxDistSpacing = nullptr;
    QLabel* labelDistMaxSPL = nullptr;
    QDoubleSpinBox* doubleSpinBoxDistMaxSPL = nullptr;
    QLabel* labelDistAlign = nullptr;
    QComboBox* comboBoxDistAlign = nullptr;
    QWidget* widget_2 = nullptr;
    QPushButton* pushButtonDist90 = nullptr;
    QPushButton* pushButtonDistFit = nullptr;
    QGroupBox* groupBoxChart = nullptr;
    QLabel* labelChartType = nullptr;
    QComboBox* comboBoxChartType = nullptr;
    QWidget* widgetSmoothing = nullptr;
    QLabel* labelSmoothing = nullptr;
    QSpinBox* spinBoxSmooth = nullptr;
    QCheckBox* checkBoxShowData = nullptr;
    QLabel* labelMouseText = nullptr;
    QWidget* widget_4 = nullptr;
    QCheckBox* checkBoxAdvanced = nullptr;
    QPushButton* pushButtonDone = nullptr;
};

} // namespace zok
