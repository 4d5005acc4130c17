#pragma once

#include "assistant/services/Param.h"
#include "model/AbstractNetworkDevice.h"

#include <QList>
#include <QMap>

#include <map>
#include <vector>

namespace zok {

// The binding of a Dante loudspeaker: besides the device, its Dante source, its
// receive channel and the flow kind, and while the program runs the parameters the
// design asks of the device and those last downloaded from it.
class NetworkDanteDevice : public AbstractNetworkDevice
{
public:
    // By parameter id.
    using ParamMap = QMap<int, Param>;
    // Group, then parameter id, as the Dante layer's target maps are.
    using ParameterMap = QMap<int, ParamMap>;

    // Held while the binding changes its own fields and tells its listeners: what its
    // target values do meanwhile is the binding's own doing, not the design's, and is
    // not sent to the device.
    class OwnChange
    {
    public:
        explicit OwnChange(NetworkDanteDevice& binding);
        ~OwnChange();
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;

    private:
        NetworkDanteDevice& binding_;
        bool previous_;
    };

    using AbstractNetworkDevice::AbstractNetworkDevice;

    bool isDante() const override { return true; }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    const std::string& danteSourceId() const { return sourceId_; }
    const std::string& danteSourceName() const { return sourceName_; }
    int danteChannelId() const { return channelId_; }
    const std::string& danteChannelName() const { return channelName_; }
    bool danteSourceIsMulticast() const { return multicast_; }

    // The same source id only renames its channel, quietly.
    void setDanteSource(const std::string& sourceId, const std::string& sourceName);
    void setDanteChannel(int channelId, const std::string& channelName);
    void setDanteSourceIsMulticast(bool multicast);
    // Each step as on its own: an id bound elsewhere stays unbound here, yet the
    // settings are copied.
    void assign(const NetworkDanteDevice& other);

    // The parameters the last acoustic-model build computed for the loudspeaker, to
    // be uploaded to it; not part of the project file. A quiet notice unless every
    // entry equals in key, value, default and limits.
    void setFilterSettings(const ParamMap& settings);
    const ParamMap& filterSettings() const { return filterSettings_; }

    // The per-device settings the design sends with the targets: filterSettings, all
    // of the device's snapshot group.
    ParamMap deviceSettings() const { return filterSettings_; }

    // What the design asks of the bound device, by group and id, worked out by the
    // network view while the program runs; neither copied with the binding nor saved.
    // The copy shares nothing with the binding's own values.
    ParameterMap targetParameters() const;
    // The entry at (group, id), made when missing, takes the value's limits, default
    // and type, and its value through the setter of its type, so its listeners hear
    // a change of value.
    void setTargetParameter(int group, int id, const Param& value);
    // The binding's own target values, groups and ids ascending; valid while the
    // binding lives and its targets are not cleared.
    std::vector<Param*> targetParameterList();
    // Where the binding holds the value: true with its group and id when the value
    // is one of the binding's own targets.
    bool locateTargetParameter(const Param* value, int& group, int& id) const;
    // Drops every target, as the binding's own change.
    void clearTargetParameters();
    // Clear while the binding changes its own fields (see OwnChange).
    bool changeGuard() const { return guard_; }

    // Nothing when every entry equals in key, value, default and limits.
    void setDownloadedParameters(const ParameterMap& parameters);
    ParameterMap downloadedParameters() const { return downloaded_; }
    void setDownloadedEqParam(int key1, int key2, const Param& param);
    ParameterMap downloadedEqParams() const { return downloadedEq_; }
    // Valid while the map is unchanged; in key order.
    QList<Param*> downloadedEqParamList();

private:
    std::string sourceId_;
    std::string sourceName_;
    int channelId_ = -1;
    std::string channelName_;
    bool multicast_ = false;
    ParamMap filterSettings_;
    ParameterMap downloaded_;
    ParameterMap downloadedEq_;
    // A tree of its own rather than a shared map, so that no copy handed out ever
    // makes the binding's values move: listeners stay on them.
    std::map<int, std::map<int, Param>> targets_;
    bool guard_ = true;
};

} // namespace zok
