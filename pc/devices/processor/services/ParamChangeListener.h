#pragma once

#include <QVariant>
#include <vector>

namespace zok {

// Hears the changes of processor parameters: their values, their hidden and enabled
// flags and their ranges. Panels, channel maps, link groups and the device side of a
// processor implement it; a parameter never owns its listeners.
class ParamChangeListener
{
public:
    virtual void valueChanged(int parameterId, const QVariant& value) = 0;
    // Everything may have changed: the listener refreshes all it shows.
    virtual void reloaded(int what);
    virtual void hiddenChanged(int parameterId, bool hidden);
    virtual void enabledChanged(int parameterId, bool enabled);
    virtual void rangeChanged(int parameterId, const QVariant& minimum, const QVariant& maximum);
    // True for a listener that needs every value exactly as it was set (the device
    // side of a processor); the others hear what the parameter displays.
    virtual bool wantsRawValues() const;

protected:
    ~ParamChangeListener() = default;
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
