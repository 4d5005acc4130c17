// The parameter definitions of a Tarix device, as a definition package's network
// data names them: UTF-8 text.

#include "devices/tarix/services/TovraParameterXML.h"

#include <QLoggingCategory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each refused text logs its parse error; at fuzzing rates that is most of the time spent.
    static const bool quiet = (QLoggingCategory::setFilterRules("*.debug=false"), true);
    (void)quiet;
    zok::TovraParameterXML parameters;
    parameters.read(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
