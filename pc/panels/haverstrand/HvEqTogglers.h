#pragma once

#include "panels/haverstrand/HvPageWidget.h"

namespace zok::processor_ui {

class HvInputAudioWidget;
class HvOutputWidget;

// The part both togglers share: the column's title, whose arrows step through the
// channels while the EQ view is open.
class HvTitleEqToggler : public HvToggleEqI
{
public:
    void setEqShown(bool shown) override;
    HvChannelInfo channel() const override;

protected:
    explicit HvTitleEqToggler(HvTitleWidget* title);

private:
    HvTitleWidget* title;
};

// The EQ button of an input column: its panel's "Show".
class HvInputEqToggler : public HvTitleEqToggler
{
public:
    HvInputEqToggler(HvTitleWidget* title, HvInputAudioWidget* panel);

    QAbstractButton* button() const override;

private:
    HvInputAudioWidget* panel;
};

class HvOutputEqToggler : public HvTitleEqToggler
{
public:
    HvOutputEqToggler(HvTitleWidget* title, HvOutputWidget* panel);

    QAbstractButton* button() const override;

private:
    HvOutputWidget* panel;
};

} // namespace zok::processor_ui
