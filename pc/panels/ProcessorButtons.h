#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QToolButton>

#include <vector>

namespace zok::processor_ui {

// "rgba(r,g,b,a)" with each channel 0 to 255, for style sheets.
QString rgbaString(const QColor& colour);

// A checkable tool button that draws its symbol in the palette's text colour over
// the button's own face: an arrow (kind 0) pointing left, or down while checked, or a
// plus turning into a minus (any other kind).
class UsefulButton : public QToolButton
{
public:
    enum Kind : int { ArrowKind = 0, PlusMinusKind = 1, MuteKind = 3 };

    explicit UsefulButton(int kind);

protected:
    // Rebuilds the symbol for the current size and check state.
    virtual void updateShape();
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

    // WindowText of the Active group, or of the Disabled group while disabled.
    QColor symbolColour() const;
    // Plus or minus, on whole pixels for 2-pixel strokes.
    std::vector<QLine> plusMinusLines() const;

    const int kind;

private:
    QPainterPath path;
    std::vector<QLine> lines;
};

// A chevron pointing left, or down while checked, the frame open.
class MinMaxButton : public UsefulButton
{
public:
    MinMaxButton();

protected:
    void updateShape() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineF first;
    QLineF second;
};

// Plus for normal polarity, minus while inverted.
class PolarityButton : public UsefulButton
{
public:
    explicit PolarityButton(int kind = PlusMinusKind);

protected:
    void updateShape() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QLine> strokes;
};

// One ring, or two overlapping rings while checked.
class StereoButton : public UsefulButton
{
public:
    explicit StereoButton(int kind = PlusMinusKind);

protected:
    void updateShape() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF left;
    QRectF right;
};

// A square "M" button, red while checked, drawn by its style sheet alone.
class MuteButton : public UsefulButton
{
public:
    MuteButton();

    // Bold text of that size, at least twice its cap height square, and the style.
    void applyStyle(int pointSize);

protected:
    void updateShape() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace zok::processor_ui
