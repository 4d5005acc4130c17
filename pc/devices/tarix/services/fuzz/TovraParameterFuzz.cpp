// The parameter definitions of a Tarix device, as a definition package's network
// data names them: UTF-8 text. What a load gives is walked as the device layer
// walks it, and made into the device record the processor model copies from.

#include "devices/tarix/OnlineDeviceRecord.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <QLoggingCategory>


#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each refused text logs its parse error; at fuzzing rates that is most of the time spent.
    static const bool quiet = (QLoggingCategory::setFilterRules("*.debug=false"), true);
    (void)quiet;
    zok::TovraParameterXML parameters;
    if (!parameters.load(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size))))
        return 0;
    for (int number = 0; number < parameters.parameters().size(); ++number) {
        int object = 0;
        int methodIndex = 0;
        int dataType = 0;
        if (!parameters.paramAt(number, object, methodIndex, dataType) ||
            parameters.indexOf(object, methodIndex, dataType) < 0)
            std::abort();
    }
    for (const zok::TarixSegmentDef& segment : parameters.segments()) {
        for (const zok::TarixChannelDef& channel : segment.channels)
            parameters.findChannel(channel.name, segment.name);
    }
    zok::OnlineDeviceRecord record;
    if (!record.build(parameters))
        std::abort();
    for (const auto& [id, parameter] : record.params()) {
        // No definition may make a block longer than a frame can carry.
        if (parameter.bytes().size() > 0xFFFF)
            std::abort();
        parameter.valueText();
        parameter.enumText();
        // Not the element itself: JUCE pools every element name for the life of the
        // process, and millions of inputs would fill the pool.
        parameter.xmlTag();
    }
    return 0;
}
