#pragma once

#include "panels/EQWidget.h"

#include <QColor>
#include <QPointer>

namespace zok {

class QuembraChannelMap;
class QuembraProcessor;

namespace processor_ui {

class EQChannelQuembra;

// The same hue, much paler and a little brighter: the hover fill of the source
// pop-up and the colours of the input/output setup.
QColor paleTint(const QColor& colour);

// The EQ page of a Quembra amplifier: one channel per input channel map, one PEQ
// band per band record of the map, every row on one device parameter.
class EQWidgetQuembra : public EQWidget
{
    Q_OBJECT

public:
    // processor may be null: the page then holds only its buttons.
    EQWidgetQuembra(QuembraProcessor* processor, QWidget* parent);
    ~EQWidgetQuembra() override;

protected:
    void buildInputChannels();

private:
    // The data map went before the page: nothing it owned may be read again.
    void dropChannels();
    void addBandRows(EQChannelQuembra* channel, QuembraChannelMap& map, int position);
    void addChannelRows(EQChannelQuembra* channel, QuembraChannelMap& map);

    QPointer<QuembraProcessor> processor;
};

class EQWidgetInputQuembra : public EQWidgetQuembra
{
    Q_OBJECT

public:
    EQWidgetInputQuembra(QuembraProcessor* processor, QWidget* parent);
};

} // namespace processor_ui
} // namespace zok
