#pragma once

#include "assistant/services/FilterT.h"
#include "panels/EQRows.h"

#include <QObject>
#include <QVariant>

namespace zok::processor_ui {

// One filter band of an equalizer panel: its rows and how they reach the band's
// parameters, which a family supplies.
class EQFilterW : public QObject, public EQControls
{
    Q_OBJECT

public:
    EQFilterW(const QString& name, eq_data::FilterT key);

    // Re-reads the rows' enabled flags and ranges from the parameters.
    virtual void updateParamStates();
    virtual bool paramValue(int id, QVariant& value) = 0;
    virtual void setParamValue(int id, const QVariant& value) = 0;
    virtual void watchParam(int id);
    virtual void unwatchParam(int id);
    // The base sets the flag and answers false.
    virtual bool paramFlag(int id, bool& flag);
    // Called first by refreshRows, so that rows can appear or vanish before loading.
    virtual void aboutToRefresh();
    // Shows the rows the band's type uses; a family whose rows do not depend on a
    // type keeps them all.
    virtual void updateTypeVisibility();

    void addRow(const EQRow& row) override;
    void controlIndexChanged(EQRowControl* control, int index) override;
    void controlValueChanged(EQRowControl* control, double value) override;
    void controlToggled(EQRowControl* control, bool on) override;

    // Loads every row into its control and takes the controls over.
    void refreshRows();
    // A device value for the first row of the id, when this filter owns its control.
    void showParamValue(int id, const QVariant& value);

    QString name;
    eq_data::FilterT key;
    bool visible = true;

private:
    void loadCombo(const EQRow& row);
    void applyDependentRange(const EQRow& row, int value);
};

} // namespace zok::processor_ui
