#pragma once

#include "assistant/services/FilterT.h"
#include "devices/processor/services/AudioChannelInfo.h"
#include "panels/BoxyWidget.h"
#include "panels/EQChannel.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

namespace zok {

class ProcParamI;

namespace processor_ui {

// The equalizer panel of one channel at a time: Flatten and Enable/Disable buttons,
// a filter selector with the rows of the selected band below it, and the channel's
// own rows underneath. The families create the channels, bands and rows; the panel
// binds its two pools of controls to whatever it shows and follows the channel's
// EQData while the channel is open.
class EQWidget : public ProcBaseWidget
{
    Q_OBJECT

public:
    EQWidget(QWidget* parent, bool boxed, int boxFlags);
    ~EQWidget() override;

    void connectControls();
    // With showEnableAll the Enable and Disable buttons are shown and emit enableAllEQ.
    void configureButtons(bool showEnableAll, bool fitWidths);
    // The selector's name of a band; empty for an unknown type.
    static QString filterName(int uiType, int shelfOrdinal, int index);
    // The channel's short name in texts: a number from 1 for an output, a letter
    // from A for an input.
    virtual QString channelName(AudioChannelInfo channel) const;
    // Follows the "metric" setting on the channels' own rows.
    void applyUnitSystem();
    void selectComboFilter();
    void openChannel();
    void bindChannelRows(EQChannel* channel);
    // Asks, then writes every visible band's defaults.
    void flattenChannel();

    AudioChannelInfo currentChannelKey() const { return currentChannel; }
    void setCurrentChannel(AudioChannelInfo channel) { currentChannel = channel; }
    // Null while no channel is current.
    EQChannel* channel() const;
    const QList<EQChannel*>& channelList() const { return channels; }

    // The n-th control of its kind under parent, made when there are not that many.
    static EQRowControl* spinControl(QList<EQRowControl*>& pool, int n, QWidget* parent);
    static EQRowControl* comboControl(const EQEnumSource& source, QList<EQRowControl*>& pool, QWidget* parent);
    static EQRowControl* buttonControl(QList<EQRowControl*>& pool, int n, QWidget* parent, bool appendToLastRow,
                                       int style, const QString& text);
    // Each adds one row for the parameter to the target.
    static void addFloatRows(EQControls* target, const QString& label, ProcParamI* parameter, int unit, int decimals,
                             QList<EQRowControl*>& pool, QWidget* parent);
    static void addEnumRows(EQControls* target, const QString& label, ProcParamI* parameter,
                            const EQEnumSource& source, QList<EQRowControl*>& pool, QWidget* parent);
    static void addBoolRows(EQControls* target, const QString& label, ProcParamI* parameter, bool appendToLastRow,
                            int style, QList<EQRowControl*>& pool, QWidget* parent);

    QList<EQRowControl*> filterPool;
    QList<EQRowControl*> channelPool;

    QLabel* lblTitle = nullptr;
    QLabel* lblCtrl = nullptr;
    QPushButton* btnFlattenChannelEQ = nullptr;
    QPushButton* btnEnableAllEQ = nullptr;
    QPushButton* btnDisableAllEQ = nullptr;
    QWidget* widgetFiltersArea = nullptr;
    QPushButton* btnSelectFilterLeft = nullptr;
    QComboBox* comboSelectFilter = nullptr;
    QPushButton* btnSelectFilterRight = nullptr;
    QWidget* widgetFilters = nullptr;
    QWidget* widgetControls = nullptr;

signals:
    void currentFilterChanged(int eqDataFilterIndex);
    void enableAllEQ(bool enable);

public slots:
    int setCurrentFilter(int idx);
    void selectedFilterChanged(int eqDataFilterIndex);
    void guiChangedFilterEnum(int idx);
    void guiChangedFilterDbl(double val);
    void guiChangedFilterBool(bool val);
    void guiChangedChannelEnum(int idx);
    void guiChangedChannelDbl(double val);
    void guiChangedChannelBool(bool val);
    void closeChannel();
    void setEQEnabled(bool is_enabled);
    void setEQEnabled(zok::processor_ui::EQChannel* channel, bool is_enabled);
    void setEQFilterEnabled(zok::eq_data::FilterT ft, bool is_enabled);
    void setEQFilterHidden(zok::eq_data::FilterT ft, bool is_hidden);
    void setEQFilterEnabled(zok::processor_ui::EQChannel* channel, zok::eq_data::FilterT ft, bool is_enabled);
    void setEQFilterHidden(zok::processor_ui::EQChannel* channel, zok::eq_data::FilterT ft, bool is_hidden);
    void eqReset();
    void setSablinkLoaded(bool loaded);

protected:
    virtual void sablinkLoadedChanged(bool loaded);
    void setButtonsEnabled(bool enabled);

    QList<EQChannel*> channels;

private slots:
    void selectedFilterComboChanged(int index);
    void clickedFlattenEQ();
    void clickedEnableAllEQ();
    void changedSelectedLeft(bool checked);
    void changedSelectedRight(bool checked);

private:
    void buildForm();
    void arrangeBoxes(int boxFlags);
    void showCurrentFilter();
    void disconnectFilterControls();
    void selectFilter(eq_data::FilterT ft);
    // The owner of the sender among the pool's controls; null without one.
    EQRowControl* senderControl(const QList<EQRowControl*>& pool) const;
    void updateArrows();
    // "Input A", "Output 1" or the bare index.
    QString channelName() const;

    bool boxed = false;
    AudioChannelInfo currentChannel{AudioChannelInfo::Input, -1};
    QMetaObject::Connection eqConnections[4];
};

} // namespace processor_ui
} // namespace zok
