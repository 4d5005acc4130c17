#pragma once

#include "core/StartupTables.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/ParameterNames.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"

#include <QString>

// Specifics of the line's first model with a parameter dictionary read from
// the text, as loading a product's definition leaves them, and the defaults
// of every segment by group.
struct LoadedKestor
{
    using Kestor = zok::DanteDeviceSpecificsKestor;

    explicit LoadedKestor(const char* parameters)
    {
        static const char* const segments[] = {"",        "Meters",  "Device", "Status", "User",    "Profile",
                                               "Throw",   "Voicing", "Fir",    "XOver",  "Airloss", "Noisegate"};
        dictionary.read(QString::fromLatin1(parameters));
        kestor.privateState()->dictionary = &dictionary;
        kestor.definitionsLoaded = true;
        for (int kind = Kestor::MetersSection; kind <= Kestor::SectionKindCount; ++kind)
            kestor.sectionGroups[std::size_t(kind)] = dictionary.groupId(QString::fromLatin1(segments[kind]));
        const auto index = dictionary.segmentIndex();
        for (auto segment = index.cbegin(); segment != index.cend(); ++segment)
            for (const auto& record : *segment)
                defaults[dictionary.groupId(segment.key())].insert(record.index, zok::parameterRange(record));
    }

    zok::LoudspeakerParameterFile dictionary;
    Kestor kestor{0, zok::kestorModelIds[0], 0};
    Kestor::TargetParameterMap defaults;
};
