#pragma once

#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/tests/DanteRecordTestSpecifics.h"

namespace specifics_test {

// What the objects of one test product class went through.
struct Calls
{
    int created = 0;
    int loaded = 0;
    int destroyed = 0;
};

// A small product class of its own for each Tag, so that tests can register
// prototypes of distinct classes in the process-wide registry. A prototype
// answers its manufacturer id and its model id, or any model when that is 0.
template <int Tag>
class TestProduct : public zok::recordtest::BareSpecifics, public zok::DeviceSpecificsCreator
{
public:
    static inline Calls calls;

    TestProduct(quint64 manufacturerId, quint64 modelId) : manufacturerId(manufacturerId), modelId(modelId) {}

    bool matches(quint64 manufacturer, quint64 model) override
    {
        return manufacturer == manufacturerId && (modelId == 0 || model == modelId);
    }
    QString productName() const override { return QStringLiteral("Test%1").arg(Tag); }
    zok::DanteDeviceSpecifics* create(quint64 manufacturer, quint64 model) override
    {
        ++calls.created;
        return new TestProduct(manufacturer, model);
    }

    void destroy() override
    {
        ++calls.destroyed;
        zok::DanteDeviceSpecifics::destroy();
    }
    zok::DanteDeviceSpecifics* clone() const override { return new TestProduct(*this); }
    void loadParameterDefinitions() override
    {
        ++calls.loaded;
        definitionsLoaded = true;
    }

    quint64 manufacturerId;
    quint64 modelId;
    bool definitionsLoaded = false;
};

} // namespace specifics_test
