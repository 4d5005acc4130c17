#include "bridge/ConMonClient.h"

#include "bridge/Bridge.h"
#include "conmon/ConMonSide.h"
#include "platform/PlatClock.h"

namespace {

void cmc_report_failure(int line, const char* function, aud_result error)
{
    bridge_log("AUD_FALSE ConMonClient:%d %s (error %d)\n", line, function, error);
}

const CmcSide kBridgeSide = {CMC_SIDE_LOCAL_CHANNEL | CMC_SIDE_CHECKED_SUBSCRIPTIONS, PLAT_ClockNow,
                             cmc_report_failure, nullptr};

} // namespace

int cmc_thread_func(CmcContext* context)
{
    return cmc_run(context, &kBridgeSide, nullptr);
}
