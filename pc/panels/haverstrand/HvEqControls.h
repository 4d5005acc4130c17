#pragma once

#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/EQChannel.h"

#include <QPointer>

#include <map>
#include <memory>

namespace zok {

class HvEqualizerData;
class HvParameter;

namespace processor_ui {

// Where a Haverstrand channel or band finds its parameters by id (through the channel
// map's data map) and which of them its listener has joined. Every list joined is
// left again when the access goes, so that no parameter keeps a listener that is gone.
class HvEqParamAccess
{
public:
    HvEqParamAccess(HvChannelMap* channelMap, ParamChangeListener* listener);

    // Null once the channel map is gone.
    HvChannelMap* channelMap() const { return map_.data(); }
    HvEqualizerData* equalizer() const;
    // Null for 0, for ids at or past the end of the data map's list and without a map.
    HvParameter* parameter(int id) const;
    // The listener joins the parameter's list once.
    void listenTo(int id);
    void stopListening(int id);
    // Ids whose parameter currently lists this listener.
    bool isListening(int id) const;

private:
    QPointer<HvChannelMap> map_;
    ParamChangeListener* listener_;
    std::map<int, std::unique_ptr<HvParameterPtr>> joined_;
};

// One channel of a Haverstrand EQ editor, bound to its channel map.
class EQChannelHaverstrand : public EQChannel, public ParamChangeListener
{
    Q_OBJECT

public:
    explicit EQChannelHaverstrand(HvChannelMap* channelMap);
    ~EQChannelHaverstrand() override;

    HvChannelMap* channelMap() const { return access.channelMap(); }
    const HvEqParamAccess& parameters() const { return access; }

    QObject* eqData() override;
    void refreshParamStates() override;
    void setParamValue(int id, const QVariant& value) override;
    bool paramValue(int id, QVariant& value) override;
    void watchParam(int id) override;
    void unwatchParam(int id) override;

    // The value passed is not used: the parameter is read again.
    void valueChanged(int parameterId, const QVariant& value) override;

private:
    HvEqParamAccess access;
};

// An analogue input's channel.
class EQInputHaverstrand : public EQChannelHaverstrand
{
public:
    using EQChannelHaverstrand::EQChannelHaverstrand;
};

// An output's channel.
class EQOutputHaverstrand : public EQChannelHaverstrand
{
public:
    using EQChannelHaverstrand::EQChannelHaverstrand;
};

// One band of a Haverstrand channel. Its Type row shows the item position, and the
// band's type decides which of its Q and Gain rows are shown.
class EQFilterWHaverstrand : public EQFilterW, public ParamChangeListener
{
    Q_OBJECT

public:
    EQFilterWHaverstrand(const QString& name, eq_data::FilterT key, HvChannelMap* channelMap);
    ~EQFilterWHaverstrand() override;

    const HvEqParamAccess& parameters() const { return access; }

    void updateParamStates() override;
    // A flag reads the way round it acts.
    bool paramValue(int id, QVariant& value) override;
    // An enumeration takes an item position and writes that item's value; a flag
    // held inverted is written the other way round.
    void setParamValue(int id, const QVariant& value) override;
    void watchParam(int id) override;
    void unwatchParam(int id) override;
    // The rows shown follow the band's current type before they are loaded.
    void aboutToRefresh() override;
    void updateTypeVisibility();

    void valueChanged(int parameterId, const QVariant& value) override;

private:
    HvEqParamAccess access;
};

} // namespace processor_ui
} // namespace zok
