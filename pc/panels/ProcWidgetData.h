#pragma once

#include "panels/ProcRow.h"

#include <QObject>
#include <QVariant>

#include <vector>

class QAbstractButton;
class QComboBox;

namespace zok {

class ProcParamI;
class Processor;

namespace processor_ui {

// The rows of one channel of a panel and their binding to its parameters. Each device
// family supplies a subclass that reads, writes and watches the parameters; it
// usually hears them as a ParamChangeListener and hands values to setRowValue and
// reloads to refreshRows.
class ProcWidgetData : public QObject
{
    Q_OBJECT

public:
    ProcWidgetData();

    virtual void setParamValue(int id, const QVariant& value) = 0;
    // False when the parameter cannot be read.
    virtual bool paramValue(int id, QVariant& value) = 0;
    // Null when the data has no parameter with that id.
    virtual ProcParamI* param(int id) = 0;
    virtual Processor* owner();
    // Called after an enumerated row's combo box was filled.
    virtual void adjustCombo(QComboBox* combo, const ProcRow& row, const EQEnumSource& source);
    // Called after an on/off row was loaded, before its shown flag is applied.
    virtual void adjustCheck(QAbstractButton* button, ProcRow& row);

    std::vector<ProcRow>& rows() { return rowTable; }
    // Null when no row has it.
    ProcRow* rowForControl(const ProcRowControl* control);
    ProcRow* rowById(int id);

    // Loads every row into its control, with the control's signals blocked, and
    // takes the controls over.
    void refreshRows();
    // Shows a device value, only while this data owns the row's control.
    void setRowValue(int id, const QVariant& value);
    // A user switched an on/off control: writes, or asks first by the row's mode.
    void onCheckToggled(ProcRowControl* control, bool on);

private:
    void loadNumeric(const ProcRow& row);
    void loadEnumerated(const ProcRow& row);
    void loadOnOff(ProcRow& row);

    std::vector<ProcRow> rowTable;
};

} // namespace processor_ui
} // namespace zok
