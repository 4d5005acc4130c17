#pragma once

namespace zok {

// What a handle reads of the band it moves, by the band's flat index.
class DraggerInfo
{
public:
    virtual float draggerFreq(int index) const = 0;
    // 0 for a band without gain.
    virtual float draggerGain(int index) const = 0;
    // The band's type code, 0 when there is no band.
    virtual int draggerType(int index) const = 0;
    virtual bool isParametric(int index) const = 0;

protected:
    ~DraggerInfo() = default;
};

} // namespace zok
