#include "devices/quembra/QuembraMeters.h"

#include <algorithm>
#include <cstring>

namespace zok {

QuembraMeters::QuembraMeters(int channelIndex, int payloadId, bool base)
    : channelIndex_(channelIndex)
    , payloadId_(payloadId)
    , base_(base)
{
}

void QuembraMeters::addRecord(float minimum, float maximum, quint32 widthCode)
{
    Record record;
    record.minimum = minimum;
    record.maximum = maximum;
    record.cached = minimum;
    record.widthCode = widthCode;
    // The offset is one byte wide; meters beyond it read nothing.
    record.offset = quint8(qMin(nextOffset_, 0xFF));
    nextOffset_ += int(widthCode & 7);
    records_.push_back(record);
}

void QuembraMeters::payloadReceived(int payloadId, const QByteArray& bytes)
{
    if (payloadId == payloadId_)
        update(bytes);
}

void QuembraMeters::update(const QByteArray& bytes)
{
    bytes_ = bytes;
    for (Record& record : records_)
        record.isCached = false;
    tellListeners();
}

void QuembraMeters::tellListeners()
{
    const std::vector<QuembraMeterListener*> listeners = listeners_;
    for (QuembraMeterListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->metersUpdated(this);
}

float QuembraMeters::value(int index)
{
    if (index < 0 || index >= int(records_.size()))
        return 0.0f;
    Record& record = records_[std::size_t(index)];
    if (record.isCached)
        return record.cached;
    const int width = int(record.widthCode & 7);
    const int offset = record.offset;
    float result = 0.0f;
    if (width > 0 && offset + width - 1 < bytes_.size()) {
        quint32 word = 0;
        for (int b = 0; b < width; ++b)
            word |= quint32(quint8(bytes_[offset + b])) << (8 * b);
        if (record.widthCode == floatWidthCode)
            std::memcpy(&result, &word, sizeof result);
        else
            result = float(word);
    }
    record.cached = result;
    record.isCached = true;
    return result;
}

bool QuembraMeters::addListener(QuembraMeterListener* listener)
{
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return false;
    listeners_.push_back(listener);
    return true;
}

bool QuembraMeters::removeListener(QuembraMeterListener* listener)
{
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found == listeners_.end())
        return false;
    listeners_.erase(found);
    return true;
}

} // namespace zok
