#pragma once

#include <QHostAddress>
#include <QPair>
#include <QString>
#include <QVector>

namespace zok {

// The "host:port" entries of a comma-separated text, as the settings name unicast
// targets; an entry without a numeric address or a port from 1 to 65535 is left out.
QVector<QPair<QHostAddress, quint16>> hostPortList(const QString& text);

} // namespace zok
