#pragma once

#include "devices/haverstrand/HvChannelInfo.h"
#include "panels/TitledPage.h"

#include <QList>
#include <QPointer>

#include <cstdint>
#include <vector>

class QGridLayout;

namespace zok {
class HaverstrandDataMap;
class HaverstrandProcessor;
}

namespace zok::processor_ui {

class HvTitleWidget;

// The least forms of a Haverstrand amplifier's pages: each holds its processor and
// shows its title; the Haverstrand panels fill them.

// "Main": a grid of zone widgets above the amplifier's status.
class HvMainPageWidget : public TitledPage
{
    Q_OBJECT

public:
    HvMainPageWidget(HaverstrandProcessor* processor, int columns, QWidget* parent = nullptr);

    int columnCount() const { return columns; }
    // Places the widget in the row at the next free column of that row.
    void addWidget(QWidget* widget, int row, uint32_t channel);
    QGridLayout* grid() const { return zoneGrid; }

private:
    QPointer<HaverstrandProcessor> processor;
    int columns;
    QGridLayout* zoneGrid = nullptr;
};

class HvMainStatusWidget : public TitledPage
{
    Q_OBJECT

public:
    HvMainStatusWidget(HaverstrandProcessor* processor, HvMainPageWidget* mainPage);

private:
    QPointer<HaverstrandProcessor> processor;
};

// One zone's box on the main page.
class HvZoneInfoWidget : public TitledPage
{
    Q_OBJECT

public:
    HvZoneInfoWidget(HaverstrandDataMap* map, uint32_t zoneChannel, HvMainPageWidget* mainPage);

    uint32_t zoneChannel() const { return channel; }

private:
    HaverstrandDataMap* map;
    uint32_t channel;
};

// The "Input", "Zone" and "Output" pages: the channels of one kind.
class HvChannelPageWidget : public TitledPage
{
    Q_OBJECT

public:
    HvChannelPageWidget(const QString& title, HaverstrandProcessor* processor, uint32_t channelKind, QWidget* parent);

    uint32_t channelKind() const { return kind; }
    // One per channel of the page, left to right.
    const QList<HvTitleWidget*>& titleStrips() const { return titles; }

protected:
    // The channels' title strips side by side, in a row that scrolls sideways.
    void addTitleStrips(const std::vector<HvChannelInfo>& channels, int parts);

private:
    QPointer<HaverstrandProcessor> processor;
    uint32_t kind;
    QList<HvTitleWidget*> titles;
};

class HvInputPageWidget : public HvChannelPageWidget
{
    Q_OBJECT

public:
    HvInputPageWidget(HaverstrandProcessor* processor, uint32_t channelKind, QWidget* parent = nullptr);
};

class HvZonePageWidget : public HvChannelPageWidget
{
    Q_OBJECT

public:
    HvZonePageWidget(HaverstrandProcessor* processor, uint32_t channelKind, QWidget* parent = nullptr);
};

class HvOutputPageWidget : public HvChannelPageWidget
{
    Q_OBJECT

public:
    HvOutputPageWidget(HaverstrandProcessor* processor, uint32_t channelKind, QWidget* parent = nullptr);
};

class HvSettingsPageWidget : public TitledPage
{
    Q_OBJECT

public:
    explicit HvSettingsPageWidget(HaverstrandProcessor* processor, QWidget* parent = nullptr);

private:
    QPointer<HaverstrandProcessor> processor;
};

} // namespace zok::processor_ui
