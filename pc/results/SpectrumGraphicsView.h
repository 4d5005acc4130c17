#pragma once

#include <juce_events/juce_events.h>

#include <QGraphicsView>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class SpectrumGraphicsScene;

// The spectrum plot on black, always filling the view: the wheel and the zoom
// buttons zoom the level axis only, a drag pans, and the mouse's frequency and
// level are read out below the plot. Drawn over it: the title naming the SPL
// calculation mode and the axis labels. Its context menu copies the picture to the
// clipboard or exports the curves to a CSV file.
class SpectrumGraphicsView : public QGraphicsView, public juce::ChangeListener
{
    Q_OBJECT

public:
    SpectrumGraphicsView(SpectrumGraphicsScene* scene, QWidget* owner);
    ~SpectrumGraphicsView() override;

    void zoomIn();
    void zoomOut();
    QRectF zoomRect() const { return zoomRect_; }
    QString modeTitle() const { return modeTitle_; }

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The level axis's labels, 10 to 160 dB in the system locale.
    static QStringList levelLabelTexts();

    // The context menu's two commands.
    void copyImageToClipboard();
    void exportToCsv();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void zoomAt(const QPoint& position, bool in);
    void fitZoomRect();
    void readModeTitle();
    void paintOverlay(QPainter& painter, int width, int height) const;

    QRectF plotRect_;
    QRectF zoomRect_;
    QPoint dragPosition_;
    QString modeTitle_;
    QWidget* owner_;
};
