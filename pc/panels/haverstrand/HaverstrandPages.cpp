#include "panels/haverstrand/HaverstrandPages.h"

#include "devices/haverstrand/HaverstrandProcessor.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace zok::processor_ui {

namespace {

constexpr int zoneIndexShift = 16;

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

HvInputPageWidget::HvInputPageWidget(HaverstrandProcessor* haverstrand, uint32_t channelKind, QWidget* parent)
    : HvChannelPageWidget(tr("Input"), haverstrand, channelKind, parent)
{
}

HvZonePageWidget::HvZonePageWidget(HaverstrandProcessor* haverstrand, uint32_t channelKind, QWidget* parent)
    : HvChannelPageWidget(tr("Zone"), haverstrand, channelKind, parent)
{
}

HvOutputPageWidget::HvOutputPageWidget(HaverstrandProcessor* haverstrand, uint32_t channelKind, QWidget* parent)
    : HvChannelPageWidget(tr("Output"), haverstrand, channelKind, parent)
{
}

HvSettingsPageWidget::HvSettingsPageWidget(HaverstrandProcessor* haverstrand, QWidget* parent)
    : TitledPage(tr("Settings"), parent), processor(haverstrand)
{
    body->addStretch(1);
}

} // namespace zok::processor_ui
