#pragma once

#include "devices/processor/InputParamOverride.h"
#include "devices/processor/TovraChanMap.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace zok {

// An override that remembers the parameters it is hooked into and leaves all of them
// when it is destroyed, so that no parameter keeps asking a deleted override. A
// channel map that went first is skipped.
class AttachedParamOverride : public InputParamOverride
{
public:
    AttachedParamOverride() = default;
    AttachedParamOverride(const AttachedParamOverride&) = delete;
    AttachedParamOverride& operator=(const AttachedParamOverride&) = delete;
    ~AttachedParamOverride() override;

    // False when the map holds no such parameter.
    bool attach(TovraChanMap* map, int id);
    // Clears the parameter's slot only while it still holds this override.
    void detach(TovraChanMap* map, int id);
    void detachAll();

private:
    std::vector<std::pair<QPointer<TovraChanMap>, int>> attached_;
};

// Sets a changing flag for the span of a scope, so that an override ignores the
// changes it makes itself.
class BusyScope
{
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace zok
