#pragma once

#include "devices/quembra/vospa/VospaPayloadListener.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace zok {

class QuembraDevice;
class QuembraMeters;

// Told when new meter bytes arrived.
class QuembraMeterListener
{
public:
    virtual void metersUpdated(QuembraMeters* meters) = 0;

protected:
    ~QuembraMeterListener() = default;
};

// The level values of a meter resource, decoded from the latest received bytes on
// demand rather than unpacked into the members.
class QuembraMeters : public VospaPayloadListener
{
public:
    static constexpr quint32 floatWidthCode = 12;

    struct Record
    {
        // Also the meter's floor.
        float minimum = 0.0f;
        float maximum = 0.0f;
        float cached = 0.0f;
        // 1, 2 or 4 for integer members, floatWidthCode for float members.
        quint32 widthCode = 1;
        quint8 offset = 0;
        bool isCached = false;
    };

    QuembraMeters(int channelIndex, int payloadId, bool base);
    virtual ~QuembraMeters() = default;

    // Offsets follow in the order the records are added.
    void addRecord(float minimum, float maximum, quint32 widthCode);

    void payloadReceived(int payloadId, const QByteArray& bytes) override;
    void update(const QByteArray& bytes);
    // 0.0 outside the records, before the first bytes and where they are too short.
    float value(int index);
    std::vector<Record>& records() { return records_; }
    const QByteArray& bytes() const { return bytes_; }

    int payloadId() const { return payloadId_; }
    int channelIndex() const { return channelIndex_; }
    bool isBase() const { return base_; }
    QuembraDevice* device() const { return device_; }
    void setDevice(QuembraDevice* device) { device_ = device; }

    // False when present already, or absent.
    bool addListener(QuembraMeterListener* listener);
    bool removeListener(QuembraMeterListener* listener);
    bool hasListeners() const { return !listeners_.empty(); }
    // Each listener hears metersUpdated, one that leaves meanwhile no more.
    void tellListeners();

private:
    QuembraDevice* device_ = nullptr;
    int channelIndex_;
    int payloadId_;
    bool base_;
    std::vector<Record> records_;
    int nextOffset_ = 0;
    QByteArray bytes_;
    std::vector<QuembraMeterListener*> listeners_;
};

} // namespace zok
