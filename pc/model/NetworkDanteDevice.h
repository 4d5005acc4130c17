#pragma once

#include "assistant/services/Param.h"
#include "model/AbstractNetworkDevice.h"

#include <QList>
#include <QMap>

namespace zok {

// The binding of a Dante loudspeaker: besides the device, its Dante source, its
// receive channel and the flow kind, and while the program runs the parameters last
// downloaded from it.
class NetworkDanteDevice : public AbstractNetworkDevice
{
public:
    // By parameter id.
    using ParamMap = QMap<int, Param>;
    // Group, then parameter id, as the Dante layer's target maps are.
    using ParameterMap = QMap<int, ParamMap>;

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
};

} // namespace zok
