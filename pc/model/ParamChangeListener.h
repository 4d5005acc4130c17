#pragma once

#include <QVariant>

namespace zok {

// Hears the values of processor parameters. The parameters belong to the device
// families above the document; the document's own listeners implement this.
class ParamChangeListener
{
public:
    virtual ~ParamChangeListener() = default;
    virtual void valueChanged(int parameterId, const QVariant& value) = 0;
};

} // namespace zok
