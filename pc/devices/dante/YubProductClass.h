#pragma once

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <utility>

namespace zok {

// What every governor loudspeaker line does alike: a clone that copies the
// family state once and then runs the line's own copy step, a fresh default
// object for the registry, the ids and name from the line's ModelText and
// Name, and input type 1 refused. A line derives from
// YubProductClass<itself> (or <itself, the line it extends>) and names
// ModelText and Name as static constants.
template <typename Product, typename Base = DanteDeviceSpecificsYub>
class YubProductClass : public Base
{
public:
    DanteDeviceSpecifics* clone() const override
    {
        return this->finishClone(new Product(static_cast<const Product&>(*this)));
    }
    DanteDeviceSpecifics* create(quint64, quint64) override { return new Product; }
    quint64 modelId64() const override { return packedAsciiCode(QByteArray(Product::ModelText)); }
    QString productName() const override { return QString::fromLatin1(Product::Name); }
    bool supportsInputType(int type) override { return type != 1; }
};

// An output channel set given as inclusive ranges of channel numbers.
inline QSet<int> outputChannels(std::initializer_list<std::pair<int, int>> ranges)
{
    QSet<int> channels;
    for (const auto& [first, last] : ranges) {
        for (int channel = first; channel <= last; ++channel)
            channels.insert(channel);
    }
    return channels;
}

} // namespace zok
