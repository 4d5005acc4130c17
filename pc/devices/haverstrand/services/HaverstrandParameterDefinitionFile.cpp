#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

namespace zok {

bool HaverstrandParameterDefinitionFile::read(const QString& text)
{
    QDomDocument parsed;
    if (!parsed.setContent(text, false))
        return false;
    document = parsed;
    return true;
}

} // namespace zok
