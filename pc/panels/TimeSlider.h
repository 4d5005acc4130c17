#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QSlider;

namespace zok::processor_ui {

// Picks a time, in seconds, from a short list of choices whose labels are drawn under
// the slider; the chosen time is shown in minutes and seconds beside it.
class TimeSlider : public QWidget
{
    Q_OBJECT

public:
    struct Tick
    {
        QString label;
        int index = 0;
        int value = 0;
        int x = 0;
    };

    TimeSlider(const QString& title, const std::vector<std::pair<QString, int>>& choices);

    int value() const;
    void setValue(int seconds);
    void updateLabel();
    void layoutTicks();

    QSlider* slider() const { return sliderControl; }
    QLabel* valueLabel() const { return valueText; }
    const std::vector<Tick>& ticks() const { return tickList; }
    QRect labelRect() const { return labelBox; }

signals:
    void valueChanged(int seconds);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void onSliderChanged(int);
    void adjust();

private:
    QSlider* sliderControl;
    QLabel* valueText;
    std::vector<Tick> tickList;
    QRect labelBox;
    int sliderRight = 0;
};

} // namespace zok::processor_ui
