// A parameter's "val" text as a project or preset file holds it: the bytes are the
// attribute's UTF-8 text, read into a parameter of every kind and written back.

#include "../tests/LabelledItems.h"

#include "devices/processor/services/PParam.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using zok::PParam;
    static zok::testing::LabelledItems items({QStringLiteral("Off"), QStringLiteral("On")});
    const juce::String text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), int(size));
    juce::XmlElement element("Parameter");
    element.setAttribute("val", text);

    PParam enumerated(QStringLiteral("Mode"), 1, 1u, 0u, 1u);
    enumerated.setRecord(PParam::ValueRecord, PParam::ParamValue::enumeration(1));
    enumerated.addEnumeration(&items);
    PParam real(QStringLiteral("Level"), 2, 0u, 0u, 0u);
    real.setRecord(PParam::ValueRecord, PParam::ParamValue::real(0.0f));
    PParam parameters[] = {PParam(QStringLiteral("Count"), 0, 5u, 0u, 10u),
                           enumerated,
                           real,
                           PParam(),
                           PParam(QStringLiteral("Label"), 3, QStringLiteral("abc"), 0u, 8u),
                           PParam(QStringLiteral("Block"), 4, QByteArray(4, '\0'), 0u, 4u)};
    for (PParam& parameter : parameters) {
        const PParam::ParamValue::Kind kind = parameter.kind();
        parameter.fromXml(element);
        if (parameter.kind() != kind)
            std::abort();
        parameter.valueText();
        parameter.enumText();
        const std::unique_ptr<juce::XmlElement> written = parameter.toXml();
        PParam reread = parameter;
        reread.fromXml(*written);
        // What was written reads back: floats through their decimal text, the rest exactly.
        if (kind != PParam::ParamValue::Float && reread.value() != parameter.value())
            std::abort();
    }
    return 0;
}
