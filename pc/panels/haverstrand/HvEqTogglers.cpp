/*
 * Adapts a column's title and its panel to the HvToggleEqI interface: the base part passes the
 * shown state to the title and asks it for the channel, and the derived parts supply their panel's
 * EQ button.
 */
#include "panels/haverstrand/HvEqTogglers.h"

#include "panels/haverstrand/HvInputAudioWidget.h"
#include "panels/haverstrand/HvOutputWidget.h"
#include "panels/haverstrand/HvTitleWidget.h"

namespace zok::processor_ui {

HvTitleEqToggler::HvTitleEqToggler(HvTitleWidget* columnTitle) : title(columnTitle)
{
}

void HvTitleEqToggler::setEqShown(bool shown)
{
    if (title)
        title->setArrowsShown(shown);
}

HvChannelInfo HvTitleEqToggler::channel() const
{
    // Without a title this is a default-constructed HvChannelInfo, so callers get a value either
    // way.
    return title ? title->channel() : HvChannelInfo();
}

HvInputEqToggler::HvInputEqToggler(HvTitleWidget* title, HvInputAudioWidget* inputPanel)
    : HvTitleEqToggler(title), panel(inputPanel)
{
}

QAbstractButton* HvInputEqToggler::button() const
{
    return panel ? panel->showEqButton() : nullptr;
}

HvOutputEqToggler::HvOutputEqToggler(HvTitleWidget* title, HvOutputWidget* outputPanel)
    : HvTitleEqToggler(title), panel(outputPanel)
{
}

QAbstractButton* HvOutputEqToggler::button() const
{
    return panel ? panel->showEqButton() : nullptr;
}

} // namespace zok::processor_ui
