/*
 * Keeps one shared set of meter colours, which networkMeterColours hands out and
 * applyNetworkMeterPalette rewrites in place. References taken earlier therefore show the new
 * colours, though nothing here triggers a repaint. The four channel colours are separate and
 * follow the theme flag instead of the palette.
 */
#include "network/NetworkMeterColours.h"

#include "gui/Theme.h"

#include <QPalette>

#include <array>

namespace zok {

namespace {

constexpr int lightestDarkWindow = 126;
// A percentage for QColor::darker, which divides the brightness by 1.5: pure green goes from 255
// to 170.
constexpr int darkZoneFactor = 150;
const std::array<QColor, 4> channelColours = {QColor(255, 97, 0), QColor(100, 143, 255), QColor(220, 38, 127),
                                              QColor(164, 210, 23)};

NetworkMeterColours& meterColourSet()
{
    static NetworkMeterColours colours;
    return colours;
}

// Each channel cut to an integer.
QColor scaled(const QColor& colour, double factor)
{
    return QColor(int(colour.red() * factor), int(colour.green() * factor), int(colour.blue() * factor));
}

} // namespace

const NetworkMeterColours& networkMeterColours()
{
    return meterColourSet();
}

void applyNetworkMeterPalette(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    NetworkMeterColours& colours = meterColourSet();
    if (window.value() > lightestDarkWindow) {
        // Restores the light defaults, undoing an earlier dark palette, dark flag included.
        colours = NetworkMeterColours();
        return;
    }
    colours.inactiveBackground = QColor(window.red() / 2, window.green(), window.blue() / 2);
    colours.background = QColor(window.red() / 2, window.green() / 2, window.blue() / 2);
    colours.scaleText = scaled(text, 0.8);
    // Scales the already dimmed scale text: white text at 255 gives 204, then 122.
    colours.inactiveScaleText = scaled(colours.scaleText, 0.6);
    colours.green = QColor(Qt::green).darker(darkZoneFactor);
    colours.greenMuted = QColor(92, 92, 92);
    colours.yellow = QColor(Qt::yellow).darker(darkZoneFactor);
    colours.yellowMuted = QColor(118, 118, 118);
    colours.red = QColor(Qt::red).darker(darkZoneFactor);
    colours.redMuted = QColor(164, 164, 164);
    colours.reduction = colours.yellow;
    colours.dark = true;
    colours.viewBackground = QColor(window.red(), window.green(), window.blue());
}

QColor networkChannelColour(int index)
{
    if (index < 1 || index > int(channelColours.size()))
        return QColor();
    // The index counts from 1, so 3 reads entry 2, (220, 38, 127).
    const QColor colour = channelColours[std::size_t(index - 1)];
    return theme::darkTitleBar ? colour.darker(darkZoneFactor) : colour;
}

} // namespace zok
