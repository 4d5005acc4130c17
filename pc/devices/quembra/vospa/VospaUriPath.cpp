#include "devices/quembra/vospa/VospaUriPath.h"

#include "devices/quembra/vospa/COAPMessage.h"

namespace zok::vospa {

void UriPath::appendTo(COAPMessage& message) const
{
    for (const QString& segment : path_.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        message.addOption(COAPOption::fromText(COAPOption::UriPath, segment));
}

QDebug operator<<(QDebug debug, const UriPath& path)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "UriPath(" << path.path() << ")";
    return debug;
}

} // namespace zok::vospa
