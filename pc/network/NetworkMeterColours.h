#pragma once

#include <QColor>

class QPalette;

namespace zok {

// The flags of a network meter, given to a labelled meter and passed on to its bar.
namespace NetworkMeterFlag {
enum : int {
    // Reduction bars (gain reduction, limiting) beside the level bar.
    Reduction = 0x2,
    // With Reduction: each reduction is an on/off indicator.
    Indicator = 0x4,
    // With Reduction and Indicator: the indicator sits above the bar.
    IndicatorAbove = 0x8,
    IndicatorAboveBar = Reduction | Indicator | IndicatorAbove,
    ScaleLeft = 0x10,
    // The meter makes its own mute button when given none.
    OwnMute = 0x40,
    // Two level bars side by side, the second showing the second level.
    Stereo = 0x80,
    Framed = 0x100,
    Title = 0x200,
    // With Title: the title is right-aligned.
    TitleRight = 0x400,
    ColourBox = 0x800,
    // The meter has no live device: the bar takes the inactive colours.
    Inactive = 0x1000,
    // An output fed from one of the amplifier's zones; nothing is drawn differently.
    ZoneOutput = 0x2000,

    ArrayMeter = Framed | ScaleLeft,
    ArrayGroupMeter = Framed | OwnMute | ScaleLeft,
    ProcessorInput = ColourBox | Title | OwnMute | ScaleLeft,
    ProcessorOutput = ProcessorInput | Reduction,
    HaverstrandOutput = IndicatorAboveBar | OwnMute | Title | TitleRight | ColourBox | ZoneOutput,
};
}

// The colours every network meter draws with, set from the view's palette.
struct NetworkMeterColours
{
    QColor inactiveBackground{0, 64, 0};
    QColor background{64, 64, 64};
    QColor scaleText{Qt::black};
    QColor inactiveScaleText{64, 64, 64};
    QColor green{Qt::green};
    QColor greenMuted{127, 127, 127};
    QColor yellow{Qt::yellow};
    QColor yellowMuted{195, 195, 195};
    QColor red{Qt::red};
    QColor redMuted{Qt::white};
    QColor reduction{Qt::yellow};
    bool dark = false;
    QColor viewBackground{64, 64, 64};
};

const NetworkMeterColours& networkMeterColours();
// The light set for a window colour of HSV value 127 or more, else the dark set
// derived from the window and window-text colours.
void applyNetworkMeterPalette(const QPalette& palette);

// The colour of channel colour index 1 to 4, darker in the dark colour theme; an
// invalid colour for any other index.
QColor networkChannelColour(int index);

} // namespace zok
