#include "panels/haverstrand/HaverstrandPages.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "panels/haverstrand/HvTitleWidget.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace zok::processor_ui {

namespace {

constexpr int zoneIndexShift = 16;

HaverstrandDataMap* pageDataMap(HaverstrandProcessor* processor)
{
    return processor ? processor->dataMap() : nullptr;
}

template <class Map>
std::vector<HvChannelInfo> channelsOf(const std::vector<Map*>& maps)
{
    std::vector<HvChannelInfo> channels;
    for (const Map* map : maps)
        channels.push_back(map->channel());
    return channels;
}

} // namespace

HvMainPageWidget::HvMainPageWidget(HaverstrandProcessor* haverstrand, int columnCount, QWidget* parent)
    : TitledPage(tr("Main"), parent), processor(haverstrand), columns(columnCount)
{
    zoneGrid = new QGridLayout;
    body->addLayout(zoneGrid);
    body->addStretch(1);
}

void HvMainPageWidget::addWidget(QWidget* widget, int row, uint32_t)
{
    int column = 0;
    while (zoneGrid->itemAtPosition(row, column))
        ++column;
    zoneGrid->addWidget(widget, row, column, 1, 1);
}

HvMainStatusWidget::HvMainStatusWidget(HaverstrandProcessor* haverstrand, HvMainPageWidget* mainPage)
    : TitledPage(tr("Status"), mainPage), processor(haverstrand)
{
}

HvZoneInfoWidget::HvZoneInfoWidget(HaverstrandDataMap* dataMap, uint32_t zoneChannel, HvMainPageWidget* mainPage)
    : TitledPage(tr("Zone %1").arg((zoneChannel >> zoneIndexShift) + 1), mainPage), map(dataMap), channel(zoneChannel)
{
    setObjectName(QStringLiteral("zoneInfo%1").arg(zoneChannel >> zoneIndexShift));
}

HvChannelPageWidget::HvChannelPageWidget(const QString& title, HaverstrandProcessor* haverstrand,
                                         uint32_t channelKind, QWidget* parent)
    : TitledPage(title, parent), processor(haverstrand), kind(channelKind)
{
    body->addStretch(1);
}

void HvChannelPageWidget::addTitleStrips(const std::vector<HvChannelInfo>& channels, int parts)
{
    if (channels.empty())
        return;
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    // The strips share the page's width: their sliders' scales and the kind names
    // drawn behind them need more than the least width.
    for (const HvChannelInfo channel : channels) {
        auto* title = new HvTitleWidget(processor, channel, parts, strip);
        row->addWidget(title, 1, Qt::AlignTop);
        titles.append(title);
    }
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("titleStrips"));
    scroller->setWidget(strip);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setMinimumHeight(strip->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    body->insertWidget(body->count() - 1, scroller);
}

HvInputPageWidget::HvInputPageWidget(HaverstrandProcessor* haverstrand, uint32_t channelKind, QWidget* parent)
    : HvChannelPageWidget(tr("Input"), haverstrand, channelKind, parent)
{
    // The mixer's inputs have a page of their own.
    std::vector<HvChannelInfo> channels;
    if (HaverstrandDataMap* map = pageDataMap(haverstrand))
        for (const HvChannelInfo channel : channelsOf(map->inputs()))
            if (channel.bank() != HvChannelInfo::Mix)
                channels.push_back(channel);
    addTitleStrips(channels, HvTitleWidget::inputParts);
}

HvZonePageWidget::HvZonePageWidget(HaverstrandProcessor* haverstrand, uint32_t channelKind, QWidget* parent)
    : HvChannelPageWidget(tr("Zone"), haverstrand, channelKind, parent)
{
    if (HaverstrandDataMap* map = pageDataMap(haverstrand))
        addTitleStrips(channelsOf(map->zones()), HvTitleWidget::zoneParts);
}

HvOutputPageWidget::HvOutputPageWidget(HaverstrandProcessor* haverstrand, uint32_t channelKind, QWidget* parent)
    : HvChannelPageWidget(tr("Output"), haverstrand, channelKind, parent)
{
    if (HaverstrandDataMap* map = pageDataMap(haverstrand))
        addTitleStrips(channelsOf(map->outputs()), HvTitleWidget::outputParts);
}

HvSettingsPageWidget::HvSettingsPageWidget(HaverstrandProcessor* haverstrand, QWidget* parent)
    : TitledPage(tr("Settings"), parent), processor(haverstrand)
{
    body->addStretch(1);
}

} // namespace zok::processor_ui
