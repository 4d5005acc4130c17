#pragma once

#include "devices/processor/services/EnumItemRanges.h"

#include <QString>

class QLabel;
class QWidget;

namespace zok {

namespace processor_ui {
class ProcWidgetData;
}

// The positions of an enumeration that a combo box row offers.
using EQEnumSource = EnumItemRanges;

// One on-screen row of a processor panel: a label and a spin box, a combo box, or a
// check box carrying its own text. Rows of one kind are shared by position between
// the channels of a panel; the owner is the data whose row loaded it last.
struct ProcRowControl
{
    enum Kind : int { Numeric = 1, Enumerated = 2, OnOff = 3 };

    int kind = Numeric;
    // Holds label and control; shown or hidden as a whole.
    QWidget* container = nullptr;
    QWidget* control = nullptr;
    // Null for on/off rows.
    QLabel* label = nullptr;
    // Whether the row that last loaded the control is shown.
    bool parameterVisible = true;
    // A panel clears it to keep the row hidden whatever the parameter says.
    bool panelVisible = true;
    // Enumerated rows only.
    EQEnumSource source{nullptr};
    processor_ui::ProcWidgetData* owner = nullptr;
};

// How one parameter of a channel is shown in a row. Units are ParameterUnit values.
struct ProcRow
{
    enum Confirmation : int { NeverAsk = 0, AskBothWays = 1, AskSwitchingOn = 2, AskSwitchingOff = 3 };

    int parameterUnit = 0;
    int displayUnit = 0;
    int confirmationMode = NeverAsk;
    ProcRowControl* control = nullptr;
    int decimals = 0;
    int id = 0;
    // Shown while the parameter cannot be read: a value, a position, or on when not 0.
    float defaultValue = 0.0f;
    // For enumerated rows the bounds of the positions offered.
    float minimum = 0.0f;
    float maximum = 0.0f;
    float highThreshold = 0.0f;
    float lowThreshold = 0.0f;
    bool shown = true;
    bool enabled = true;
    bool readOnly = false;
    QString lowText;
    QString highText;
    QString label;
};

} // namespace zok
