#pragma once

#include <QPointF>
#include <QRect>
#include <QVector>
#include <QWidget>

class QLabel;
class QPainter;

namespace zok {

class SplHistogram;

// The chart of the SPL distribution dialog, on a white ground: the title band, the
// statistics column at the right, the percent axis at the left and either a bar
// chart of the display histogram or a line chart of the fine one. The same drawing
// renders the chart into an image of any size and density for its export. The
// dialog writes the histograms and statistics and then asks for a repaint.
class SplChartWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int AutomaticChart = 0;
    static constexpr int BarChart = 1;
    static constexpr int LineChart = 2;
    static constexpr int NoData = -1;

    explicit SplChartWidget(QWidget* parent = nullptr);

    // 1 bar chart, 2 line chart, -1 no data. A dpi of 0 or less means the screen's;
    // remember keeps the plot area and the axis top for the mouse read-out.
    int drawChart(QPainter* painter, const QSize& size, int requestedType, int dpi, bool remember);
    void exportChart();
    void setMouseLabel(QLabel* label);
    int screenDpi() const;
    // Room for the title and every line of the statistics.
    QSize minimumSizeHint() const override;

    static QString titleText(int bandType, float frequency);
    // The text under a bin: whole numbers without decimals.
    static QString binLabelText(float value, int decimals);
    // The first point, then for each inner point the midpoint with the one before
    // and the point drawn towards its neighbours, then the last point.
    static QVector<QPointF> subdivideOnce(const QVector<QPointF>& points);
    static QVector<QPointF> smoothPoints(const QVector<QPointF>& points, int level);
    // The percent axis for a top value: the step between ticks as a fraction, and
    // the label of tick i (1 up), empty for a tick without one.
    static double percentAxisStep(float top);
    static QString percentTickLabel(float top, int tick);
    // Where a line-chart marker of the value stands in the plot; false when the
    // value is not strictly inside the range.
    static bool markerPosition(float value, float lo, float hi, const QRect& plot, int& x);

    SplHistogram* fineHistogram = nullptr;
    SplHistogram* displayHistogram = nullptr;
    int labelDecimals = 1;
    float colourMin = 0.0f;
    float colourMax = 0.0f;
    float mean = 0.0f;
    float deviation = 0.0f;
    float minSample = 0.0f;
    float maxSample = 0.0f;
    int count = 0;
    float sampleSpacing = 0.0f;
    float low90 = 0.0f;
    float high90 = 0.0f;
    float percentBelow = 0.0f;
    float percentAbove = 0.0f;
    int requestedType = AutomaticChart;
    int drawnType = 0;
    bool showDataPoints = true;
    int smoothing = 0;
    QRect plotRect;
    float maxFraction = 0.0f;

signals:
    void chartTypeChanged(int type);

public slots:
    void onExportChart();
    void setSmoothing(int level);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // What one drawing lays out, in the painter's pixels.
    struct Layout
    {
        QRect area;
        QRect plot;
        QRect labelColumn;
        int bandTop = 0;
        int bandHeight = 0;
        int tickLen = 0;
        int padRight = 0;
        int topGap = 0;
        int axisWidth = 0;
        int screenDpi = 96;
    };

    const SplHistogram* shownDisplay() const;
    const SplHistogram* shownFine() const;
    void drawTitle(QPainter* painter, QRect& area) const;
    void drawStatistics(QPainter* painter, QRect& area) const;
    static int titleHeight(const QFont& font);
    void drawNoData(QPainter* painter, const QSize& size) const;
    void layOut(QPainter* painter, Layout& layout, float top) const;
    void drawPercentAxis(QPainter* painter, const Layout& layout, float top) const;
    void drawBarChart(QPainter* painter, const Layout& layout, bool fits) const;
    void drawLineChart(QPainter* painter, const Layout& layout) const;
    int maxBinLabelWidth(const QFontMetrics& metrics) const;

    QLabel* mouseLabel_ = nullptr;
};

} // namespace zok
