// The processor settings the engine writes for a Velmaric array, read back into
// names and numbers, and the array numbers in the names of engine groups; both come
// from engine models that archives bring in.

#include "session/NameValueText.h"
#include "session/VelmaricResults.h"

#include <QString>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    zok::NameValueMap values;
    zok::parseNameValueText(QString::fromUtf8(bytes.data(), int(bytes.size())), values);
    int number = 0;
    zok::arrayNumberInGroupName(bytes, number);
    return 0;
}
