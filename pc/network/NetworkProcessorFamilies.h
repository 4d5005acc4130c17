#pragma once

#include "network/NetworkProcessor.h"

namespace zok {

class HaverstrandProcessor;
class QuembraProcessor;
class TovraParamMap;
class TovraProcessor;

// A Tovra amplifier or processor: mutes, channel names, the colours of the outputs'
// sources, the limiter reductions and bridged output pairs, each written back to
// both channels of a pair.
class NetworkProcessorTovra : public NetworkProcessor
{
    Q_OBJECT

public:
    explicit NetworkProcessorTovra(Processor* processor, QWidget* view = nullptr);
    ~NetworkProcessorTovra() override;

    void buildInterface() override;
    void valueChanged(int parameterId, const QVariant& value) override;

protected:
    void applyOutputBridge(NetworkLabelledMeter* meter, bool bridged) override;
    void updateChannelLinks() override {}
    void releaseParameters() override;

private:
    TovraParamMap* paramMap() const;

    TovraProcessor* tovra;
};

// A Quembra amplifier: the power indicator, the zone names and mutes, and the
// output mode that joins inputs and relabels the outputs.
class NetworkProcessorQuembra : public NetworkProcessor
{
    Q_OBJECT

public:
    explicit NetworkProcessorQuembra(Processor* processor, QWidget* view = nullptr);

    void buildInterface() override;
    void valueChanged(int parameterId, const QVariant& value) override;
    void updateChannelLinks() override;

private:
    QuembraProcessor* quembra;
};

// A Haverstrand amplifier: zones with the outputs routed from them in groups, zone
// pairs switched to stereo, bridged or constant-voltage output pairs.
class NetworkProcessorHaverstrand : public NetworkProcessor
{
    Q_OBJECT

public:
    explicit NetworkProcessorHaverstrand(Processor* processor, QWidget* view = nullptr);
    ~NetworkProcessorHaverstrand() override;

    void buildInterface() override;
    void valueChanged(int parameterId, const QVariant& value) override;
    void updateChannelLinks() override;

protected:
    void applySource(NetworkLabelledMeter* meter, const QVariant& value) override;
    bool applyBridge(NetworkLabelledMeter* meter, const QVariant& value) override;
    void releaseParameters() override;

private:
    HaverstrandProcessor* haverstrand;
};

} // namespace zok
