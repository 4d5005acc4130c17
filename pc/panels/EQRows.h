#pragma once

#include "panels/ProcRow.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

class QLabel;
class QWidget;

namespace zok {
class EQData;
class ProcParamI;
}

namespace zok::processor_ui {

class EQControls;

// One pooled control of an equalizer panel. The panel creates and owns it; the rows
// only point at it, and the filter or channel that loaded it last owns it.
struct EQRowControl
{
    enum Kind : int { SpinBox = 1, Combo = 2, Button = 3 };

    int kind = SpinBox;
    // Holds label and control; shown or hidden as a whole.
    QWidget* rowWidget = nullptr;
    QWidget* control = nullptr;
    // Null for buttons.
    QLabel* label = nullptr;
    // Combo boxes only.
    EQEnumSource source{nullptr};
    EQControls* owner = nullptr;
};

// How one parameter of a filter band or of a channel is shown. Values are in the
// parameter's unit; units are ParameterUnit values.
struct EQRow
{
    // The attribute of a band's own on/off switch: it follows only the equalizer's
    // switch, never the band's.
    static constexpr int EnableAttribute = 16;
    enum SablinkMode : int { AlwaysShown = 0, HiddenWithSablink = 1, AlternativeWithSablink = 2 };

    EQRow(int attributeCode, const QString& label, int id, float defaultValue, float minimum, float maximum,
          EQRowControl* control, int unit, int decimals);

    // The enable rule of every control.
    bool controlEnabled() const;
    // Keeps the flag and shows or hides the row widget at once, whoever owns it.
    void setVisible(bool visible);

    int attributeCode = 0;
    QString label;
    // Shown on a channel row instead of the label while a Sablink is loaded.
    QString alternativeLabel;
    int id = 0;
    float defaultValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float highThreshold = 0.0f;
    float lowThreshold = 0.0f;
    EQRowControl* control = nullptr;
    int parameterUnit = 0;
    int displayUnit = 0;
    int decimals = 0;
    QString lowText;
    QString highText;
    bool hidden = false;
    bool eqEnabled = true;
    bool filterEnabled = true;
    bool parameterEnabled = true;
    int sablinkMode = AlwaysShown;
    // While a combo row's value is one of altRangeValues, the spin-box row of
    // dependentId offers the alternative range instead of its own.
    int dependentId = 0;
    float altMinimum = 0.0f;
    float altMaximum = 0.0f;
    QList<int> altRangeValues;
};

// A list of rows and what the panel tells it when a user changes one of its controls.
class EQControls
{
public:
    virtual ~EQControls();

    virtual void addRow(const EQRow& row);
    virtual void controlIndexChanged(EQRowControl* control, int index) = 0;
    // value in the row's display unit.
    virtual void controlValueChanged(EQRowControl* control, double value) = 0;
    virtual void controlToggled(EQRowControl* control, bool on) = 0;

    // Null when there is none.
    EQRow* rowById(int id);
    EQRow* rowForControl(const EQRowControl* control);

    std::vector<EQRow> rows;
};

namespace eq_rows {

// The value of a parameter in the row's display unit.
double toDisplay(const EQRow& row, double value);
double toParameter(const EQRow& row, double value);
// Loads a spin-box row; a filter row also swaps a range that the conversion
// reversed and drops any suffix.
void loadSpinBox(const EQRow& row, double value, bool filterRow);
// A device value into a spin box the row owns, within its range.
void showSpinValue(const EQRow& row, const QVariant& value);
void showButtonValue(const EQRow& row, const QVariant& value);
// Takes the row's enabled marks from its parameter: its own enabled state and, for a
// parameter bound to a band of the channel's equalizer, whether that band is on.
void takeParamState(EQRow& row, const ProcParamI& parameter, const EQData* equalizer);
// Loads a button row; a check box shows the label.
void loadButton(const EQRow& row, bool on);

} // namespace eq_rows

} // namespace zok::processor_ui
