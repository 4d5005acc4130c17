#include "devices/tarix/TarixOneShotParameter.h"

namespace zok {

TarixOneShotParameter::TarixOneShotParameter(QObject* parent) : QObject(parent)
{
    timer.setSingleShot(true);
    // The wait is the device's whole allowance for an answer; a coarse timer could
    // end it early.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &TarixOneShotParameter::oneShotTimeout);
}

TarixOneShotParameter::~TarixOneShotParameter()
{
    disarm();
}

void TarixOneShotParameter::arm(int parameterId, const QVariant& value, OnlineDeviceListener* listener)
{
    active = true;
    id = parameterId;
    written = value;
    answerListener = listener;
    timer.start(waitMs);
}

void TarixOneShotParameter::disarm()
{
    active = false;
    answerListener = nullptr;
    id = -1;
    timer.stop();
}

void TarixOneShotParameter::restartWait()
{
    if (timer.isActive())
        timer.start(waitMs);
}

} // namespace zok
