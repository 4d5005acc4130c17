#pragma once

#include <QSlider>

class QStyleOptionSlider;

// A slider with two handles that pick the lower and the upper end of a span. The
// base slider's own value is not used; the handles have values and positions of
// their own, which follow each other while tracking is on (the default).
class QxtSpanSlider : public QSlider
{
    Q_OBJECT

public:
    // How the handles may meet: FreeMovement lets them pass each other (the ends then
    // swap), NoCrossing lets them stand on one value, NoOverlapping keeps the upper
    // at least one step above the lower.
    enum HandleMovementMode { FreeMovement = 0, NoCrossing = 1, NoOverlapping = 2 };
    enum SpanHandle { NoHandle = 0, LowerHandle = 1, UpperHandle = 2 };
    Q_ENUM(HandleMovementMode)
    Q_ENUM(SpanHandle)

    explicit QxtSpanSlider(QWidget* parent = nullptr);
    explicit QxtSpanSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    HandleMovementMode handleMovementMode() const { return mode_; }
    void setHandleMovementMode(HandleMovementMode mode);

    int lowerValue() const { return lower_; }
    int upperValue() const { return upper_; }
    int lowerPosition() const { return lowerPosition_; }
    int upperPosition() const { return upperPosition_; }

public slots:
    void setLowerValue(int value);
    void setUpperValue(int value);
    // Both ends at once, so that a span may move past the old one in either mode.
    void setSpan(int lower, int upper);
    void setLowerPosition(int position);
    void setUpperPosition(int position);

signals:
    void spanChanged(int lower, int upper);
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);
    void lowerPositionChanged(int lower);
    void upperPositionChanged(int upper);
    void sliderPressed(QxtSpanSlider::SpanHandle handle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void keepInRange();
    // The value bounded by the slider's range and by the other handle, as the mode says.
    int boundedLower(int value) const;
    int boundedUpper(int value) const;
    void storeSpan(int lower, int upper);
    void moveHandle(SpanHandle handle, int position);
    QStyleOptionSlider handleOption(int position) const;
    QRect handleRect(int position) const;
    // The value under a point along the groove, the grab offset taken off.
    int valueAt(const QPoint& point) const;
    int along(const QPoint& point) const;

    HandleMovementMode mode_ = FreeMovement;
    int lower_ = 0;
    int upper_ = 0;
    int lowerPosition_ = 0;
    int upperPosition_ = 0;
    SpanHandle pressed_ = NoHandle;
    // Where in the handle the pointer took hold of it, along the groove.
    int grabOffset_ = 0;
};
