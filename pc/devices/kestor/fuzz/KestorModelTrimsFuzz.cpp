// A product's model trim text as its definition package carries it, applied
// to the User values of the first model of the line.

#include "core/StartupTables.h"
#include "definitions/ParameterNames.h"
#include "devices/dante/ModelTrimText.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"

#include <QString>

namespace {

using Kestor = zok::DanteDeviceSpecificsKestor;

// Three User parameters cover the unsigned, bool and float formats. The fourth has 0 as both
// minimum and maximum, so trims also meet a range without width.
const char* const parameters =
    "<LoudspeakerDefinitions><Device type='speaker'><Segment name='User'>"
    "<Param name='gain' format='unsigned' default='5' min='0' max='10'/>"
    "<Param name='on' format='bool' default='false' min='false' max='true'/>"
    "<Param name='trim' format='float' default='0' min='-10' max='10'/>"
    "<Param name='wide' format='unsigned' default='0' min='0' max='0'/>"
    "</Segment></Device></LoudspeakerDefinitions>";

// The dictionary is declared before the specifics, because their private state keeps a pointer to
// it: members are destroyed in reverse order, so the pointer stays valid for as long as the
// specifics live.
struct Prepared
{
    Prepared()
    {
        dictionary.read(QString::fromLatin1(parameters));
        kestor.privateState()->dictionary = &dictionary;
        kestor.definitionsLoaded = true;
        kestor.sectionGroups[Kestor::UserSection] = dictionary.groupId(QStringLiteral("User"));
        // The defaults are keyed by the record's index within the segment.
        for (const auto& record : dictionary.segmentIndex().value(QStringLiteral("User")))
            defaults.insert(record.index, zok::parameterRange(record));
    }

    zok::LoudspeakerParameterFile dictionary;
    Kestor kestor{0, zok::kestorModelIds[0], 0};
    QMap<int, zok::Param> defaults;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for later ones, so that the XML is parsed once per
    // process.
    static Prepared prepared;
    // Trims go into a copy, so one input cannot change the values the next one starts from.
    QMap<int, zok::Param> user = prepared.defaults;
    zok::applyModelTrimText(
        QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)), prepared.kestor.modelId(),
        [](const QString& name, int& id) { return prepared.kestor.lookupParameterId(Kestor::UserSection, name, &id); },
        user);
    return 0;
}
