#pragma once

#include "devices/dante/ZOKDeviceParameterInterface.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

namespace zok {

// The default values of every product of a family, built once per product by the
// first specifics that load its dictionary and kept for the life of the program.
class ProductDefaultTable
{
public:
    using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

    bool contains(const QString& product)
    {
        QMutexLocker lock(&mutex);
        return defaults.contains(product);
    }

    void insert(const QString& product, const TargetParameterMap& parameters)
    {
        QMutexLocker lock(&mutex);
        defaults.insert(product, parameters);
    }

    // Empty for a product without an entry.
    TargetParameterMap value(const QString& product)
    {
        QMutexLocker lock(&mutex);
        return defaults.value(product);
    }

private:
    QMutex mutex;
    QMap<QString, TargetParameterMap> defaults;
};

} // namespace zok
