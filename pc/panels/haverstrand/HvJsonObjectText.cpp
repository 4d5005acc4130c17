#include "panels/haverstrand/HvJsonObjectText.h"

#include "devices/haverstrand/services/HvJsonRpc.h"

namespace zok::processor_ui {

HvJsonObjectText& HvJsonObjectText::add(const QString& name, const QJsonValue& value)
{
    members << hvJsonText(name) + QLatin1Char(':') + hvJsonText(value);
    return *this;
}

HvJsonObjectText& HvJsonObjectText::add(const QString& name, const HvJsonObjectText& object)
{
    members << hvJsonText(name) + QLatin1Char(':') + object.text();
    return *this;
}

QString HvJsonObjectText::text() const
{
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace zok::processor_ui
