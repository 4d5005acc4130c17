// The bytes of a ".sbk2" file as the data-file mirror and the Tovra processors read
// them: the archive into its tag, then the tag into a record.

#include "devices/processor/services/SablinkFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zok::CSablinkTag tag;
    if (zok::readSablinkTag(std::string(reinterpret_cast<const char*>(data), size), tag)) {
        zok::CSablink record;
        zok::CSablink::ReadSablinkFromBinStruct(record, tag, QStringLiteral("fuzz.sbk2"));
    }
    return 0;
}
