#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "panels/EQChannel.h"

#include <QPointer>

#include <set>

namespace zok {

class QuembraChannelMap;
class QuembraDataMap;
class QuembraParameter;

namespace processor_ui {

// Where a Quembra channel or band reads, writes and hears its parameters: the data
// map of its channel map, by parameter id, for as long as both live. Remembers what
// it watches so that the owner leaves every parameter when it goes.
class QuembraParamAccess
{
public:
    explicit QuembraParamAccess(QuembraChannelMap* channel);

    // Null once gone.
    QuembraChannelMap* channel() const;
    // Ids 1 to the parameter count name a parameter; any other none.
    QuembraParameter* find(int id) const;
    bool read(int id, QVariant& value) const;
    void write(int id, const QVariant& value) const;
    void watch(int id, ParamChangeListener* listener);
    // The last listener of a payload's members ends its observation.
    void unwatch(int id, ParamChangeListener* listener);
    void leave(ParamChangeListener* listener);

private:
    QPointer<QuembraChannelMap> channelMap;
    QPointer<QuembraDataMap> map;
    std::set<int> watched;
};

// A Quembra input channel on the EQ page, bound to its channel map.
class EQChannelQuembra : public EQChannel, public ParamChangeListener
{
    Q_OBJECT

public:
    // The channel map may be null: a channel without rows.
    explicit EQChannelQuembra(QuembraChannelMap* channel);
    ~EQChannelQuembra() override;

    QuembraChannelMap* channelMap() const;

    QObject* eqData() override;
    // A Quembra band is known by its index alone, whatever kind a key carries.
    bool filterMatches(eq_data::FilterT a, eq_data::FilterT b) const override;
    // A channel row of the band-enabled kind switches all of the channel's rows.
    void refreshParamStates() override;
    void setParamValue(int id, const QVariant& value) override;
    bool paramValue(int id, QVariant& value) override;
    void watchParam(int id) override;
    void unwatchParam(int id) override;

    void valueChanged(int parameterId, const QVariant& value) override;

private:
    QuembraParamAccess access;
};

class EQInputQuembra : public EQChannelQuembra
{
    Q_OBJECT

public:
    using EQChannelQuembra::EQChannelQuembra;
};

// One PEQ band of a Quembra channel. Its type decides which of Slope, Q and Gain
// are shown.
class EQFilterWQuembra : public EQFilterW, public ParamChangeListener
{
    Q_OBJECT

public:
    EQFilterWQuembra(const QString& name, eq_data::FilterT key, QuembraChannelMap* channel);
    ~EQFilterWQuembra() override;

    void updateParamStates() override;
    bool paramValue(int id, QVariant& value) override;
    void setParamValue(int id, const QVariant& value) override;
    void watchParam(int id) override;
    void unwatchParam(int id) override;
    bool paramFlag(int id, bool& flag) override;
    void updateTypeVisibility() override;

    void valueChanged(int parameterId, const QVariant& value) override;

private:
    // The band's row of an EQ parameter kind; null without one.
    EQRow* rowOfKind(int kind);
    // Keeps the hidden mark and shows or hides the row while this band owns it.
    void showRow(EQRow* row, bool shown);

    QuembraParamAccess access;
};

} // namespace processor_ui
} // namespace zok
