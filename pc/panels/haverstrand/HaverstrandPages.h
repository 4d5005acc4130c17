#pragma once

#include "devices/haverstrand/HvChannelInfo.h"
#include "panels/haverstrand/HvPageWidget.h"
#include "panels/haverstrand/HvMainStatusWidget.h"
#include "panels/haverstrand/HvWidget.h"
#include "panels/haverstrand/HvZoneInfoWidget.h"

#include <QList>

namespace zok {
class HaverstrandDataMap;
class HaverstrandProcessor;
} // namespace zok

namespace zok::processor_ui {

class HvTitleWidget;

// The five pages of a Haverstrand amplifier's processor window.

// "Main": the amplifier's status above two columns of zone boxes; its creator fills it.
class HvMainPageWidget : public HvPageWidget
{
    Q_OBJECT

public:
    static constexpr int mainColumnsPerView = 2;

    explicit HvMainPageWidget(HaverstrandProcessor* processor);
    ~HvMainPageWidget() override;
};

// A settings panel's box with its heading, in the column and tab of the settings page
// it belongs to.
class HvSettingsPanel : public HvWidget
{
    Q_OBJECT

public:
    HvSettingsPanel(HaverstrandProcessor* processor, const QString& heading, QWidget* parent = nullptr);
};

// The channel pages: their columns' title strips, left to right.
QList<HvTitleWidget*> hvTitleStrips(const HvPageWidget& page);

class HvInputPageWidget : public HvPageWidget
{
    Q_OBJECT

public:
    explicit HvInputPageWidget(HaverstrandProcessor* processor);
    ~HvInputPageWidget() override;

    QList<HvTitleWidget*> titleStrips() const { return hvTitleStrips(*this); }
};

class HvZonePageWidget : public HvPageWidget
{
    Q_OBJECT

public:
    explicit HvZonePageWidget(HaverstrandProcessor* processor);
    ~HvZonePageWidget() override;

    QList<HvTitleWidget*> titleStrips() const { return hvTitleStrips(*this); }
};

class HvOutputPageWidget : public HvPageWidget
{
    Q_OBJECT

public:
    explicit HvOutputPageWidget(HaverstrandProcessor* processor);
    ~HvOutputPageWidget() override;

    QList<HvTitleWidget*> titleStrips() const { return hvTitleStrips(*this); }
};

class HvSettingsPageWidget : public HvPageWidget
{
    Q_OBJECT

public:
    explicit HvSettingsPageWidget(HaverstrandProcessor* processor);
    ~HvSettingsPageWidget() override;
};

} // namespace zok::processor_ui
