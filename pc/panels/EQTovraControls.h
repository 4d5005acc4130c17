#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "panels/EQChannel.h"

#include <QPointer>

namespace zok {

class ParamManagerI;

namespace processor_ui {

// Where a Tovra channel or band reads, writes and hears its parameters: the channel
// map, for as long as it lives.
class TovraParamAccess
{
public:
    explicit TovraParamAccess(ParamManagerI* group);

    // Null once the map is gone.
    ParamManagerI* group() const { return guard ? map : nullptr; }
    bool read(int id, QVariant& value) const;
    void write(int id, const QVariant& value) const;
    void watch(int id, ParamChangeListener* listener) const;
    void unwatch(int id, ParamChangeListener* listener) const;
    void leave(ParamChangeListener* listener) const;

private:
    ParamManagerI* map = nullptr;
    QPointer<QObject> guard;
};

// A channel of a Tovra amplifier, bound to its channel map.
class EQChannelTovra : public EQChannel, public ParamChangeListener
{
    Q_OBJECT

public:
    explicit EQChannelTovra(ParamManagerI* group);
    ~EQChannelTovra() override;

    ParamManagerI* group() const { return access.group(); }

    QObject* eqData() override;
    void refreshParamStates() override;
    void setParamValue(int id, const QVariant& value) override;
    bool paramValue(int id, QVariant& value) override;
    void watchParam(int id) override;
    void unwatchParam(int id) override;

    void valueChanged(int parameterId, const QVariant& value) override;
    void hiddenChanged(int parameterId, bool hidden) override;
    void enabledChanged(int parameterId, bool enabled) override;

private:
    TovraParamAccess access;
};

// The two directions of a Tovra channel.
class EQInputTovra : public EQChannelTovra
{
    Q_OBJECT

public:
    using EQChannelTovra::EQChannelTovra;
};

class EQOutputTovra : public EQChannelTovra
{
    Q_OBJECT

public:
    using EQChannelTovra::EQChannelTovra;
};

// A filter band of a Tovra channel, bound to the channel's map.
class EQFilterWTovra : public EQFilterW, public ParamChangeListener
{
    Q_OBJECT

public:
    EQFilterWTovra(const QString& name, eq_data::FilterT key, ParamManagerI* group);
    ~EQFilterWTovra() override;

    void updateParamStates() override;
    bool paramValue(int id, QVariant& value) override;
    void setParamValue(int id, const QVariant& value) override;
    void watchParam(int id) override;
    void unwatchParam(int id) override;
    bool paramFlag(int id, bool& flag) override;

    void valueChanged(int parameterId, const QVariant& value) override;
    void hiddenChanged(int parameterId, bool hidden) override;
    void enabledChanged(int parameterId, bool enabled) override;
    // Floats only: the devices' integer ranges are no display range.
    void rangeChanged(int parameterId, const QVariant& minimum, const QVariant& maximum) override;

private:
    TovraParamAccess access;
};

} // namespace processor_ui
} // namespace zok
