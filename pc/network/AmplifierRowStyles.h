#pragma once

#include <QColor>

namespace zok {

struct DeviceRow;

// The text colour of a row whose device is bound and connected: green by theme.
QColor boundRowColour();

// What the colour, tooltip and drag permission of an amplifier's row follow.
struct QuembraRowState
{
    bool offline = false;
    bool handshaking = false;
    bool connected = false;
    bool stale = false;
    int featureLevel = 0;
    bool bound = false;
};

struct HaverstrandRowState
{
    bool alive = true;
    bool connected = false;
    bool bound = false;
};

struct TarixRowState
{
    bool responding = true;
    bool firmwareSupported = true;
    bool bound = false;
};

// Each sets the row's colour, tooltip and drag permission; the default colour is the
// view's text colour. Hidden warnings leave out the firmware ones.
void styleQuembraRow(DeviceRow& row, const QuembraRowState& state, bool warningsHidden, const QColor& defaultColour);
void styleUpdatingQuembraRow(DeviceRow& row, const QString& displayName);
void styleHaverstrandRow(DeviceRow& row, const HaverstrandRowState& state, const QColor& defaultColour);
void styleTarixRow(DeviceRow& row, const TarixRowState& state, bool warningsHidden, const QColor& defaultColour);

} // namespace zok
