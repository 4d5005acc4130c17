#include "bridge/Bridge.h"

int bridge_main(const BridgeVariant* variant)
{
    bridge_variant = variant;
    return 1;
}
