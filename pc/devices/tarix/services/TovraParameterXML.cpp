#include "devices/tarix/services/TovraParameterXML.h"

#include <QDebug>

namespace zok {

bool TovraParameterXML::read(const QString& text)
{
    QDomDocument parsed;
    QString message;
    int line = 0;
    int column = 0;
    if (!parsed.setContent(text, false, &message, &line, &column)) {
        qDebug() << "TovraParameterXML: parse error" << message << ": line" << line << ": column" << column;
        return false;
    }
    document = parsed;
    return true;
}

} // namespace zok
