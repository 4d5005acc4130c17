#include "SimAmplifierProcess.h"

#include <QStringList>

namespace zok::testing {

SimAmplifierProcess::SimAmplifierProcess()
{
    if (!start(QStringLiteral(SIM_HAVERSTRAND_AMP), {QStringLiteral("--port=0"), QStringLiteral("--http-port=0")}))
        return;
    const int at = waitFor(QStringLiteral("listening"));
    if (at < 0)
        return;
    // "127.0.0.1 <line port> http <http port>"
    const QStringList words = allLines().at(at).text.split(QLatin1Char(' '));
    linePort_ = quint16(words.value(1).toUInt());
    httpPort_ = quint16(words.value(3).toUInt());
}

bool SimAmplifierProcess::control(const QString& command)
{
    const int from = allLines().size();
    send(command);
    return waitFor(QStringLiteral("ok"), command, 5000, from) >= 0;
}

} // namespace zok::testing
