#pragma once

#include <QVariant>
#include <vector>

namespace zok {

// Hears the values of processor parameters. The parameters belong to the device
// families above the document; the document's own listeners implement this.
class ParamChangeListener
{
public:
    virtual ~ParamChangeListener() = default;
    virtual void valueChanged(int parameterId, const QVariant& value) = 0;
};

// The listeners of one parameter, each registered once.
class ParamListenerList
{
public:
    // False when the listener was registered already.
    bool add(ParamChangeListener* listener);
    void remove(ParamChangeListener* listener);
    bool empty() const { return listeners_.empty(); }
    // Tells every listener; one may leave while it hears the value.
    void tell(int parameterId, const QVariant& value) const;

private:
    std::vector<ParamChangeListener*> listeners_;
};

} // namespace zok
