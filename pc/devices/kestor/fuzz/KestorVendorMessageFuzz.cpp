// Bytes from a Kestor device's direct link, as the blocks of its TCP reads,
// handed to loaded specifics: the first byte sets where the blocks are cut.

#include "devices/kestor/fuzz/LoadedKestor.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

const char* const parameters =
    "<LoudspeakerDefinitions><Device type='speaker'><Segment name='Device'>"
    "<Param name='logo_mode' format='unsigned' default='0' min='0' max='3'/>"
    "</Segment><Segment name='User'>"
    "<Param name='gain' format='unsigned' default='5' min='0' max='10'/>"
    "<Param name='on' format='bool' default='false' min='false' max='true'/>"
    "<Param name='trim' format='float' default='0' min='-10' max='10'/>"
    "</Segment><Segment name='Status'>"
    "<Param name='angle' format='unsigned' default='0' min='0' max='360'/>"
    "<Param name='array_size' format='unsigned' default='0' min='0' max='0'/>"
    "</Segment></Device></LoudspeakerDefinitions>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LoadedKestor prepared(parameters);
    LoadedKestor::Kestor& kestor = prepared.kestor;
    kestor.privateState()->pendingBytes.clear();
    {
        QMutexLocker lock(&kestor.parameterMutex);
        kestor.deviceValues = prepared.defaults;
    }
    if (size == 0)
        return 0;
    const size_t block = size_t(data[0]) * 8 + 1;
    for (size_t at = 1; at < size; at += block)
        kestor.handleVendorMessage(data + at, int(std::min(block, size - at)));
    return 0;
}
