#include "SimAmplifierProcess.h"

#include <QStringList>

namespace zok::testing {

SimAmplifierProcess::SimAmplifierProcess(const QString& address, const QStringList& options) : address_(address)
{
    const QStringList arguments = QStringList{QStringLiteral("--address=") + address, QStringLiteral("--port=0"),
                                              QStringLiteral("--http-port=0"), QStringLiteral("--mdns-port=0")}
                                  + options;
    if (!start(QStringLiteral(SIM_HAVERSTRAND_AMP), arguments))
        return;
    const int at = waitFor(QStringLiteral("listening"));
    if (at < 0)
        return;
    // "<address> <line port> http <http port> mdns <mDNS port>"
    const QStringList words = allLines().at(at).text.split(QLatin1Char(' '));
    linePort_ = quint16(words.value(1).toUInt());
    httpPort_ = quint16(words.value(3).toUInt());
    mdnsPort_ = quint16(words.value(5).toUInt());
}

QString SimAmplifierProcess::mdnsTarget() const
{
    return QStringLiteral("%1:%2").arg(address_).arg(mdnsPort_);
}

bool SimAmplifierProcess::control(const QString& command)
{
    const int from = allLines().size();
    send(command);
    return waitFor(QStringLiteral("ok"), command, 5000, from) >= 0;
}

} // namespace zok::testing
