/*
 * Builds an in-memory channel of parameters and answers the ProcParametersI lookups over it. The
 * add methods append a TestParam to one list, number it and return a reference for further setup.
 * Lookups by name, by suffix or by filter key and role walk that list in order, and the first
 * match wins. The filter lookups find only parameters with eqBound, eqKey and eqRole set, which
 * the add methods leave to the test.
 */
#pragma once

#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "devices/processor/services/PParam.h"
#include "devices/processor/services/ProcParametersI.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/tarix/DeviceEnum.h"

#include <memory>
#include <vector>

namespace zok::testing {

// A free-standing Haverstrand parameter, for a test parameter that answers as one.
inline std::unique_ptr<HvParameter> haverstrandMarker()
{
    // Being static, the definition is built once and its address stays good for each marker,
    // however long a test keeps it.
    static const HvPDFParameter definition = [] {
        HvPDFParameter integer;
        integer.type = HvPDFParameter::IntegerType;
        return integer;
    }();
    return std::make_unique<HvParameter>(nullptr, &definition);
}

// A Tovra parameter that may also answer as a Quembra or Haverstrand parameter, and
// may hold its switch inverted.
class TestParam : public PParam
{
public:
    using PParam::PParam;

    // Null unless a test fills the member, so a plain TestParam does not answer as a Quembra
    // parameter; the same holds for Haverstrand below. The caller gets a pointer it does not own.
    QuembraParameter* toQuembraParameter() override { return quembra.get(); }
    HvParameter* toHvParameter() override { return haverstrand.get(); }
    bool isInvertedSwitch() const override { return inverted; }

    std::unique_ptr<QuembraParameter> quembra;
    std::unique_ptr<HvParameter> haverstrand;
    bool inverted = false;
};

// The parameters of one channel of any family, in the order they are added, with
// the band rule of the Quembra channel maps: a band exists while its index is below
// the band count.
class TestParameterMap : public ProcParametersI
{
public:
    explicit TestParameterMap(ProcessorFamily family = ProcessorFamily::Quembra, int bands = 8)
        : family_(family)
        , bands_(bands)
    {
    }

    TestParam& addFloat(const QString& name, float value = 0.0f, float minimum = -100000.0f,
                        float maximum = 100000.0f)
    {
        // The parameter is created with unsigned placeholders, and the four records then replace
        // them with real ones. The value also becomes the default.
        auto& parameter = add(new TestParam(name, nextId(), 0u, 0u, 0u));
        parameter.setRecord(PParam::ValueRecord, PParam::ParamValue::real(value));
        parameter.setRecord(PParam::DefaultRecord, PParam::ParamValue::real(value));
        parameter.setRecord(PParam::MinimumRecord, PParam::ParamValue::real(minimum));
        parameter.setRecord(PParam::MaximumRecord, PParam::ParamValue::real(maximum));
        return parameter;
    }
    TestParam& addBool(const QString& name, bool value = false)
    {
        auto& parameter = add(new TestParam(name, nextId(), 0u, 0u, 1u));
        parameter.setRecord(PParam::ValueRecord, PParam::ParamValue::boolean(value));
        parameter.setRecord(PParam::MinimumRecord, PParam::ParamValue::boolean(false));
        parameter.setRecord(PParam::MaximumRecord, PParam::ParamValue::boolean(true));
        return parameter;
    }
    TestParam& addInt(const QString& name, uint32_t value = 0, uint32_t minimum = 0, uint32_t maximum = 1000)
    {
        return add(new TestParam(name, nextId(), value, minimum, maximum));
    }
    TestParam& addText(const QString& name, const QString& value = QString())
    {
        return add(new TestParam(name, nextId(), value, 0u, 64u));
    }
    // Items labelled by their values' texts unless labels are given.
    TestParam& addEnum(const QString& name, const QVector<DeviceEnum::Entry>& items, uint32_t index = 0)
    {
        // The map owns the enumeration because the parameter is given only a pointer to it. The
        // highest index is the item count less one, so three items allow 0 to 2 and the list must
        // not be empty.
        enums_.push_back(std::make_unique<DeviceEnum>(name, 0, items));
        auto& parameter = add(new TestParam(name, nextId(), 0u, 0u, uint32_t(items.size() - 1)));
        parameter.setRecord(PParam::ValueRecord, PParam::ParamValue::enumeration(index));
        parameter.addEnumeration(enums_.back().get());
        return parameter;
    }

    TestParam* byName(const QString& name) const
    {
        for (const auto& parameter : params_)
            if (parameter->name() == name)
                return parameter.get();
        return nullptr;
    }

    std::unique_ptr<ProcParamIteratorI> createIterator() override { return std::make_unique<Iterator>(params_); }
    bool paramBySuffix(const QString& suffix, ProcParamI** out) override
    {
        // Case is ignored here, unlike in byName: with MainGain added before SubGain, the suffix
        // gain finds MainGain. When nothing matches, out is left untouched.
        for (const auto& parameter : params_)
            if (parameter->name().endsWith(suffix, Qt::CaseInsensitive)) {
                *out = parameter.get();
                return true;
            }
        return false;
    }
    bool roleParamId(eq_data::FilterT key, int role, int* outId) const override
    {
        // outId is written only on success, so a caller has to check the return value before using
        // it.
        const TestParam* found = addressed(key, role);
        if (found)
            *outId = found->id();
        return found;
    }
    // The key is left as it is and only checked: with 8 bands, index 7 exists and index 8 does
    // not. The two filter lookups do not apply this rule themselves.
    bool resolveFilterOrdinal(eq_data::FilterT* key) const override { return int(key->index()) < bands_; }
    bool eqParam(eq_data::FilterT key, int role, ProcParamI** out) override
    {
        TestParam* found = addressed(key, role);
        if (found)
            *out = found;
        return found;
    }
    void setParamValue(int id, const QVariant& value) override
    {
        for (const auto& parameter : params_)
            if (parameter->id() == id)
                parameter->setValue(false, value);
        // Counts calls, not changes: a call with an unknown id sets nothing but is still counted.
        ++sets;
    }
    ProcessorFamily parametersFamily() const override { return family_; }

    int sets = 0;

private:
    class Iterator : public ProcParamIteratorI
    {
    public:
        explicit Iterator(const std::vector<std::unique_ptr<TestParam>>& params)
            : params_(params)
        {
        }
        bool hasNext() const override { return position_ < params_.size(); }
        // Past the last parameter this gives null and the position stays where it is.
        ProcParamI* next() override { return hasNext() ? params_[position_++].get() : nullptr; }
        void toFront() override { position_ = 0; }

    private:
        // A reference to the map's own list, so an iterator must not outlive its map. As the
        // position is an index, parameters added during a walk are reached as well.
        const std::vector<std::unique_ptr<TestParam>>& params_;
        size_t position_ = 0;
    };

    // Ids run from 1 in the order of adding, and they stay unique because nothing is removed from
    // the list.
    int nextId() const { return int(params_.size()) + 1; }
    TestParam& add(TestParam* parameter)
    {
        // The list takes ownership. Growing it moves only the pointers, so references returned by
        // earlier add calls remain valid.
        params_.emplace_back(parameter);
        return *parameter;
    }
    TestParam* addressed(eq_data::FilterT key, int role) const
    {
        for (const auto& parameter : params_)
            if (parameter->eqBound && parameter->eqKey == key && parameter->eqRole == role)
                return parameter.get();
        return nullptr;
    }

    ProcessorFamily family_;
    int bands_;
    std::vector<std::unique_ptr<TestParam>> params_;
    std::vector<std::unique_ptr<DeviceEnum>> enums_;
};

// A filter address of a band kind and index with a parameter code.
inline ParamAddress address(uint8_t kind, int index, int code, uint8_t subtype = 0)
{
    ParamAddress result;
    // FilterT takes the subtype before the index, while this function takes the index second and
    // the subtype last. Both are plain integers, so the compiler would not notice a swap.
    result.key = eq_data::FilterT(kind, subtype, uint32_t(index));
    result.code = code;
    result.valid = true;
    return result;
}

} // namespace zok::testing
