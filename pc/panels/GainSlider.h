#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

class QDoubleSpinBox;
class QSlider;

namespace zok::processor_ui {

struct GainTick
{
    int value = 0;
    float x = 0.0f;
    float textX = 0.0f;
    QString text;
    bool hidden = false;
};

// A gain control in tenths of a dB with its dB scale drawn under it, a read-out beside
// it, optional limits the handle stays within, and a taper that decides how travel maps
// to dB.
class GainSlider : public QWidget
{
    Q_OBJECT

public:
    enum Taper : int { LinearTaper = 0, LogarithmicTaper = 1, PowerTaper = 2 };

    GainSlider(float minDb, float maxDb);

    // Set before setRange, which derives the taper constants from them.
    float taperExponent = 1.0f;
    int taperMode = LinearTaper;

    void setRange(double minDb, double maxDb);
    // Whether setRange with these would leave the slider's range as it is.
    bool hasRange(double minDb, double maxDb) const;
    void setGainValue(double dB);
    void setLowerLimit(double dB);
    void setUpperLimit(double dB);
    void restyleSpinBox();
    void rebuildTicks();
    void layoutTicks();
    void setCaption(const QString& text);
    const QString& captionText() const { return caption; }

    float taperFraction(double dB) const;
    int positionForValue(double dB) const;
    float xForValue(double dB) const;

    QSlider* slider() const { return sliderControl; }
    QDoubleSpinBox* readOut() const { return spinBox; }
    const std::vector<GainTick>& ticks() const { return tickList; }
    QColor limitFill() const { return limitColour; }
    double lowLimitMarker() const { return lowLimitX; }
    double highLimitMarker() const { return highLimitX; }
    bool lowLimitIsActive() const { return lowLimitActive; }
    bool highLimitIsActive() const { return highLimitActive; }

signals:
    void valueChanged(double dB);

public slots:
    void setValue(double val);
    void setDimmed(bool dim);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onSliderChanged(int v);

private:
    double low() const;
    double high() const;
    bool tapered() const { return taperMode == LogarithmicTaper || taperMode == PowerTaper; }

    float scale = 10.0f;
    QSlider* sliderControl;
    QDoubleSpinBox* spinBox;
    QColor limitColour;
    QString caption;
    std::vector<GainTick> tickList;
    int lowLimitPosition = 0;
    double lowLimitX = 0.0;
    bool lowLimitActive = false;
    int highLimitPosition = 0;
    double highLimitX = 0.0;
    bool highLimitActive = false;
    float taperLow = 0.0f;
    float taperHigh = 0.0f;
    float taperOffset = 0.0f;
};

} // namespace zok::processor_ui
