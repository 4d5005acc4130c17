#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace zok {

class DanteDeviceSpecifics;

// Mixed into every product class of device specifics: the prototype that
// knows which devices its class serves and makes specifics for them. Ids are
// ASCII texts packed big-endian into 64 bits, zero padded ("ZOK", "LOSK").
class DeviceSpecificsCreator
{
public:
    virtual ~DeviceSpecificsCreator() = default;
    virtual bool matches(quint64 manufacturerId, quint64 modelId) = 0;
    virtual QString productName() const = 0;
    virtual bool matchesName(const QString& name);
    // Creates with both ids 0; the name is not used.
    virtual DanteDeviceSpecifics* createByName(const QString& name);
    virtual DanteDeviceSpecifics* create(quint64 manufacturerId, quint64 modelId) = 0;
};

// The process-wide registry of prototypes, filled at start-up and only read
// afterwards. False for no creator or when one of the same class is there.
bool registerCreator(DeviceSpecificsCreator* creator);
// Registers a prototype of the class made from the arguments; false, with
// nothing kept, when one of the class is there already (the first one serves).
template <class Specifics, class... Arguments>
bool registerPrototype(Arguments... arguments)
{
    auto* prototype = new Specifics(arguments...);
    if (registerCreator(prototype))
        return true;
    delete prototype;
    return false;
}
// The specifics of the last registered prototype that matches both ids,
// with their parameter definitions loaded; null when none matches. The
// caller owns the result.
DanteDeviceSpecifics* findPrototype(quint64 manufacturerId, quint64 modelId);
// The registered prototypes, in registration order.
std::vector<DeviceSpecificsCreator*> registeredCreators();
// Deletes every registered prototype and empties the registry: the main
// window's end, which registered them.
void deleteRegisteredCreators();

} // namespace zok
