#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zok {

// A 32-bit payload whose reading is chosen by its tag. Tags other than Float and
// Bool read as unsigned integers.
struct ParamValue {
    enum Tag : uint32_t { IntTag = 0, FloatTag = 1, BoolTag = 2 };

    uint32_t payload = 0;
    uint32_t tag = IntTag;

    static ParamValue fromInt(uint32_t value);
    static ParamValue fromFloat(float value);
    static ParamValue fromBool(bool value);

    // The tag as one of the three readings.
    Tag kind() const;

    uint32_t intPayload() const { return payload; }
    float floatPayload() const;
    bool boolPayload() const { return (payload & 0xFFu) != 0; }

    // Conversions that accept any tag.
    int toInt() const;
    float toFloat() const;
    bool toBool() const;

    // Compares the payloads in the reading of this value's tag; the other tag is
    // not looked at.
    bool operator==(const ParamValue& other) const;
    bool operator!=(const ParamValue& other) const { return !(*this == other); }
    // Orders two payloads in the reading of this value's tag.
    bool lessThan(const ParamValue& other) const;

    std::string toStdString() const;
};

class Param;

class ParamListener {
public:
    virtual void paramChanged(Param* param) = 0;

protected:
    ~ParamListener() = default;
};

// One typed value with its default and limits. Limits apply only while minimum
// and maximum differ.
class Param {
public:
    Param();
    Param(uint32_t value, uint32_t defaultValue, uint32_t minimum, uint32_t maximum);
    Param(float value, float defaultValue, float minimum, float maximum);
    Param(bool value, bool defaultValue, bool minimum, bool maximum);
    Param(const Param& other);
    Param& operator=(const Param& other);

    bool setInt(uint32_t value);
    bool setFloat(float value);
    bool setBool(bool value);
    bool setValue(ParamValue value);
    void reset();

    void setMinimum(uint32_t value);
    void setMinimum(float value);
    void setMinimum(bool value);
    void setMaximum(uint32_t value);
    void setMaximum(float value);
    void setMaximum(bool value);
    void setDefault(uint32_t value);
    void setDefault(float value);
    void setDefault(bool value);

    ParamValue value() const { return m_value; }
    ParamValue defaultValue() const { return m_default; }
    ParamValue minimum() const { return m_minimum; }
    ParamValue maximum() const { return m_maximum; }

    int toInt() const { return m_value.toInt(); }
    bool toBool() const { return m_value.toBool(); }
    float toFloat() const { return m_value.toFloat(); }
    float minimumAsFloat() const { return m_minimum.toFloat(); }
    float maximumAsFloat() const { return m_maximum.toFloat(); }
    float defaultAsFloat() const { return m_default.toFloat(); }
    int minimumAsInt() const { return m_minimum.toInt(); }

    void addListener(ParamListener* listener);
    void removeListener(ParamListener* listener);
    bool hasListener(const ParamListener* listener) const;
    // Tells the listeners, last added first; a listener may remove itself meanwhile.
    void notifyListeners();

private:
    bool setClamped(ParamValue candidate);
    bool storeIfChanged(ParamValue candidate);
    void applyMinimum(ParamValue candidate);
    void applyMaximum(ParamValue candidate);
    void applyDefault(ParamValue candidate);

    std::vector<ParamListener*> m_listeners;
    ParamValue m_value;
    ParamValue m_default;
    ParamValue m_minimum;
    ParamValue m_maximum;
};

} // namespace zok
