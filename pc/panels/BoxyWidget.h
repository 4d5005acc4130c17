#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QBoxLayout;
class QLayout;

namespace zok {

class ProcessorDialog;

namespace processor_ui {

// A widget painted as a box with rounded corners in its background colour, which can
// draw a hatched highlight around a group of its children. Its user sets the flag
// and all three anchors, then calls updateHighlight.
class BoxyWidget : public QWidget
{
public:
    explicit BoxyWidget(QWidget* parent = nullptr);

    // The box colour from the palette, after the background role changed.
    void takePaletteColor();
    // A colour of the owner's own, such as an alarm's, until the palette's is taken again.
    void setBoxColor(const QColor& boxColour);
    // Around the anchors: from the top-left anchor's left edge to the right anchor's
    // right edge and down to the bottom anchor, widened by the anchors' height.
    void updateHighlight();

    QColor boxColor() const { return colour; }
    QRect highlightRect() const { return highlight; }

    int highlighted = 0;
    QWidget* topLeftAnchor = nullptr;
    QWidget* rightAnchor = nullptr;
    QWidget* bottomAnchor = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect highlight;
    QColor colour;
};

// Each puts part of a layout into a new box and answers the box; null when the part
// is not in the layout. The box takes the part's place at its index.
QWidget* wrapInBoxyWidget(QWidget* widget);
QWidget* replaceSpacerWithBoxyWidget(QBoxLayout* layout, QWidget* widget);
// The box takes over the widget's own layout and children; the widget is deleted.
QWidget* replaceWidgetWithBoxyWidget(QWidget* widget, QWidget* parent);
QWidget* replaceLayoutWithBoxyWidget(QBoxLayout* layout, QLayout* inner);

// The box every processor panel is.
class ProcBaseWidget : public BoxyWidget
{
public:
    explicit ProcBaseWidget(QWidget* parent = nullptr);

    // The processor dialog tells its equalizer panels when its controls come alive.
    virtual void interfaceEnabledChanged(bool enabled);

    // The dialog that hosts the panel; its host sets it.
    ProcessorDialog* hostDialog = nullptr;
};

} // namespace processor_ui
} // namespace zok
