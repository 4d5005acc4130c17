#include "devices/dante/DanteManagerMessage.h"

namespace zok {

DanteManagerMessage::DanteManagerMessage(quint32 messageType)
    : type(messageType), device(QString(), QString(), QString())
{
}

} // namespace zok
