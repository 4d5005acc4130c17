#pragma once

#include "designview/DesignViewItem.h"

#include <QRect>

#include <array>

class QFontMetrics;

namespace zok {

class AbstractLineArray;

// Four captions along the bottom edge of a view: the height, depth, aim angle and
// weight of one line array or group. It draws nothing in 3-D and takes no input.
class DesignViewArrayDetails : public DesignViewItem
{
    Q_OBJECT

public:
    DesignViewArrayDetails(AbstractDesignView* view, AbstractLineArray* array);

    void paintOverlay(QPainter* painter) override;
    void paintGL() override;

    // The captions, label and value on two lines, in the order height, depth, aim
    // angle and weight.
    std::array<QString, 4> captions() const;
    // Their boxes in a widget rectangle, for the columns' widths.
    static std::array<QRect, 4> captionBoxes(const QRect& widget, const std::array<int, 4>& widths, int fontHeight);

private:
    AbstractLineArray* const array_;
};

} // namespace zok
