#pragma once

#include "panels/EQWidget.h"

namespace zok {

class PParam;
class TovraChanMap;
class TovraProcessor;

namespace processor_ui {

class EQChannelTovra;

// The equalizer panel of a Tovra amplifier's inputs or outputs: one channel per
// channel map, with its gain, polarity and delay rows and one band per filter of
// the map's parameters that take part in the equalizer.
class EQWidgetTovra : public EQWidget
{
    Q_OBJECT

public:
    explicit EQWidgetTovra(QWidget* parent);

public slots:
    // From a channel map's updateSablinkLoaded.
    void setSablinkLoaded(bool loaded);

protected:
    void sablinkLoadedChanged(bool loaded) override;
    // Builds the channel of each map; outputs carry Sablink modes and follow the
    // parameters' off side.
    void buildChannels(const std::vector<TovraChanMap*>& maps, bool outputs);

private:
    void addChannelRows(EQChannelTovra* channel, PParam& parameter, bool output);
    void addFilterRows(EQChannelTovra* channel, PParam& parameter, bool output);
};

class EQWidgetInputTovra : public EQWidgetTovra
{
    Q_OBJECT

public:
    // processor may be null.
    EQWidgetInputTovra(TovraProcessor* processor, QWidget* parent);
};

class EQWidgetOutputTovra : public EQWidgetTovra
{
    Q_OBJECT

public:
    EQWidgetOutputTovra(TovraProcessor* processor, QWidget* parent);
};

} // namespace processor_ui
} // namespace zok
