#pragma once

#include <QDomDocument>
#include <QString>

namespace zok {

// The parsed parameter definitions of a Haverstrand amplifier.
class HaverstrandParameterDefinitionFile
{
public:
    // False when the text is not well-formed XML.
    bool read(const QString& text);

    const QDomDocument& definitions() const { return document; }

private:
    QDomDocument document;
};

} // namespace zok
