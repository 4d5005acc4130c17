// A product's model trim text as its definition package carries it, applied
// to the User values of the first model of the line.

#include "devices/dante/ModelTrimText.h"
#include "devices/kestor/fuzz/LoadedKestor.h"

namespace {

const char* const parameters =
    "<LoudspeakerDefinitions><Device type='speaker'><Segment name='User'>"
    "<Param name='gain' format='unsigned' default='5' min='0' max='10'/>"
    "<Param name='on' format='bool' default='false' min='false' max='true'/>"
    "<Param name='trim' format='float' default='0' min='-10' max='10'/>"
    "<Param name='wide' format='unsigned' default='0' min='0' max='0'/>"
    "</Segment></Device></LoudspeakerDefinitions>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LoadedKestor prepared(parameters);
    using Kestor = LoadedKestor::Kestor;
    QMap<int, zok::Param> user = prepared.defaults.value(prepared.kestor.groupOfKind(Kestor::UserSection));
    zok::applyModelTrimText(
        QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)), prepared.kestor.modelId(),
        [](const QString& name, int& id) { return prepared.kestor.lookupParameterId(Kestor::UserSection, name, &id); },
        user);
    return 0;
}
