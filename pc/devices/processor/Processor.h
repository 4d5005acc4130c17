#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ProcParamInfo.h"
#include "model/ProcessorNode.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace juce {
class XmlElement;
}

namespace zok {

class AbstractNetworkDevice;
class EQData;
class ParamChangeListener;
class ProcParamIteratorI;
class ZokDefinitionFile;

// The document's record of one amplifier or DSP processor: the product it is, its
// binding to a live device through an owned network-device node, and the operations
// through which panels, the network view, link groups and the project files reach
// any family without knowing which one it is. Each family derives from it and
// registers its class. GUI thread only.
//
// The channel operations answer as a family without a parameter map does: nothing,
// false or null. A family answers them for the channels it has.
class Processor : public QObject, public ProcessorNode, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // The device kinds of the network-device node.
    enum DeviceKind : int32_t { DanteKind = 0, TarixKind = 1, QuembraKind = 2, HaverstrandKind = 3 };

    Processor(const QString& productName, node::BaseNode* parent);
    // The node part, the lock, the view metadata and the product; no network-device
    // node. Family copy constructors then call copyFrom.
    Processor(const Processor& other);
    ~Processor() override;

    // The node's parent; the processor has no QObject parent.
    using node::BaseNode::parent;

    quint64 productCode() const { return productCode_; }
    // The product name of the product code; empty for a product the table lacks.
    QString productName() const;
    // The product name as the processor factory is asked for it.
    std::string productId() const { return productName().toStdString(); }
    int32_t deviceKind() const { return deviceKind_; }
    AbstractNetworkDevice* networkDevice() const { return networkDevice_; }

    Processor* clone() const override = 0;
    virtual int sablinkCount() const;
    virtual bool isHaverstrand() const;
    virtual bool isQuembra() const;
    virtual bool isTovra() const;
    // Every Quembra amplifier answers true, the family class too.
    virtual bool isQuembraFamily() const { return false; }
    // Whether the device streams level meters a routing diagram can show.
    virtual bool hasLiveMeters() const { return false; }

    // The texts of the product's definition; empty without one.
    virtual QString definitionName() const;
    virtual QString definitionDisplayName() const;
    virtual QString definitionDescription() const;
    // "%1: %2" with the product name and the device name.
    QString displayTitle() const override;
    // Writes the family's device-name parameter with an undo step when the name
    // differs from it; a family without one keeps no name.
    virtual void setDeviceName(const QString& name);
    // Told when the processor is made for a device dropped from the network; a
    // family whose maps must then be taken from the device marks them.
    virtual void markCreatedFromDevice() {}
    virtual bool isAmplifier() const;
    virtual void reconnectDevice();
    virtual int channelCount() const;
    virtual void selectChannel(AudioChannelInfo channel);
    void goOffline() override;
    void goOnline() override;
    virtual void updateDeviceBinding();

    virtual void setChannelParamBool(AudioChannelInfo channel, int paramId, bool value);
    virtual void toggleChannelParam(int paramId, AudioChannelInfo channel);
    virtual void setChannelParamText(int paramId, AudioChannelInfo channel, const QString& text);
    virtual EQData* channelEQ(AudioChannelInfo channel);
    virtual void setFilterFrequency(AudioChannelInfo channel, int eqDataFilterIndex, float freq);
    virtual void setFilterGain(AudioChannelInfo channel, int eqDataFilterIndex, float gain);
    virtual void setFilterQ(AudioChannelInfo channel, int eqDataFilterIndex, float q);
    virtual void setFilterEnabled(AudioChannelInfo channel, int eqDataFilterIndex, bool enb);
    virtual bool paramInfoByName(AudioChannelInfo channel, const QString& name, ProcParamInfo* out);
    virtual bool channelParamInfo(AudioChannelInfo channel, int paramId, ProcParamInfo* out);
    virtual bool filterParamInfo(AudioChannelInfo channel, int filterKey, int paramCode, ProcParamInfo* out);
    // Kind 1 the channel's name, kind 2 its mute; false for any other kind.
    virtual bool channelLabelInfo(AudioChannelInfo channel, int kind, ProcParamInfo* out);
    virtual void addParamListener(int paramId, ParamChangeListener* listener);
    virtual void removeParamListener(ParamChangeListener* listener);
    virtual void pullOnNextSync();
    void exportSettings(const QString& folder) override;
    // One element per parameter the project keeps, as each parameter writes itself.
    virtual void writeParamsXml(juce::XmlElement& parent, ProcParamIteratorI& parameters) const;

    // The definition's display name.
    std::string typeName() const override;
    // The network-device node when there is one.
    std::vector<node::BaseNode*> getChildren() const override;

    // The "processor" skeleton: "node", "productid" and "network_device" when bound;
    // null for a product the product-code table lacks. Families add their content.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // The skeleton back: the node part, the product, and a new network-device node
    // of the processor's device kind that reads "network_device". False for another
    // element.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // The other processor's node part, product, device kind and binding, then one
    // undoable change notice.
    void copyFrom(const Processor& other);
    using node::BaseNode::copyFrom;

    // The families react to notices of their network-device node.
    void nodeChanged(const Notice& notice) override;

    // The document's document being the main window's is its online mode.
    void documentBecameCurrent() override;
    void documentStoppedBeingCurrent() override;

signals:
    void onlineDeviceChanged();
    void linkGroupChanged(zok::AudioChannelInfo chan, int groupId);

protected:
    void setDeviceKind(int32_t kind) { deviceKind_ = kind; }
    // The product code of the name; 0 for a name the product-code table lacks.
    void setProductName(const QString& name);
    // The product's definition; null without one.
    const ZokDefinitionFile* definition() const;
    // Replaces the network-device node with a new one of the device kind.
    AbstractNetworkDevice* renewNetworkDevice();
    void deleteNetworkDevice();

private:
    quint64 productCode_ = 0;
    int32_t deviceKind_ = DanteKind;
    AbstractNetworkDevice* networkDevice_ = nullptr;
};

} // namespace zok
