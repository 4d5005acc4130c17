#pragma once

#include "assistant/services/FilterT.h"
#include "panels/EQFilterW.h"

#include <QObject>
#include <QVariant>

#include <vector>

namespace zok::processor_ui {

// One channel of an equalizer panel: its own rows and the filter bands it owns.
// A family connects it to the channel's parameter store.
class EQChannel : public QObject, public EQControls
{
    Q_OBJECT

public:
    EQChannel();
    ~EQChannel() override;

    // The channel's EQData; null when it has none.
    virtual QObject* eqData() = 0;
    // Kind and band index decide; the subtype does not.
    virtual bool filterMatches(eq_data::FilterT a, eq_data::FilterT b) const;
    // Only an index of one of the filters that differs from the current one.
    virtual void setCurrentFilter(int index);
    // The channel owns the filter from then on.
    virtual void addFilter(EQFilterW* filter);
    virtual void connectAll();
    virtual void refreshParamStates();
    // Before the panel lets the channel go.
    virtual void aboutToClose();
    virtual void setParamValue(int id, const QVariant& value);
    virtual bool paramValue(int id, QVariant& value);
    virtual void watchParam(int id);
    virtual void unwatchParam(int id);

    void addRow(const EQRow& row) override;
    void controlIndexChanged(EQRowControl* control, int index) override;
    void controlValueChanged(EQRowControl* control, double value) override;
    void controlToggled(EQRowControl* control, bool on) override;

    // The first filter that matches the key; -1 when none does.
    int filterIndex(eq_data::FilterT key) const;
    // Null for an index out of range.
    EQFilterW* filterAt(int index) const;
    EQFilterW* currentFilterW() const { return filterAt(currentFilter); }
    const std::vector<EQFilterW*>& filterList() const { return filters; }
    int currentFilterIndex() const { return currentFilter; }
    bool isSablinkLoaded() const { return sablinkLoaded; }

    // Loads the channel's own rows and takes their controls over.
    void refreshChannelRows();
    // The current filter's rows, then the channel's.
    void refresh();
    // A device value for every row of the id whose control the channel owns.
    void showParamValue(int id, const QVariant& value);

public slots:
    void setSablinkLoaded(bool loaded);
    void setEQFilterEnabled(zok::eq_data::FilterT ft, bool isEnabled);
    void setEQEnabled(bool isEnabled);

protected:
    std::vector<EQFilterW*> filters;
    int currentFilter = 0;
    bool sablinkLoaded = false;
};

} // namespace zok::processor_ui

Q_DECLARE_METATYPE(zok::processor_ui::EQChannel*)
