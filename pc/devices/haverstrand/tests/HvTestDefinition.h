#pragma once

#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

#include <QFile>

#include <memory>

namespace zok::testing {

// The small amplifier of tests/data, read once.
inline std::shared_ptr<const HaverstrandParameterDefinitionFile> haverstrandTestFile()
{
    static const std::shared_ptr<const HaverstrandParameterDefinitionFile> file = [] {
        auto parsed = std::make_shared<HaverstrandParameterDefinitionFile>();
        QFile xml(QStringLiteral(HAVERSTRAND_TEST_DEFINITION));
        if (xml.open(QIODevice::ReadOnly))
            parsed->read(QString::fromUtf8(xml.readAll()));
        return parsed;
    }();
    return file;
}

inline std::shared_ptr<const HaverstrandParameterDefinitionFile> haverstrandFileOf(const QString& text)
{
    auto parsed = std::make_shared<HaverstrandParameterDefinitionFile>();
    parsed->read(text);
    return parsed;
}

} // namespace zok::testing
