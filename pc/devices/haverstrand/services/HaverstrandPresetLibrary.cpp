#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zok {

bool HaverstrandPresetLibrary::load(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        tree = QJsonObject();
        return false;
    }
    tree = document.object();
    return true;
}

} // namespace zok
