#include "bridge/BridgeVariant.h"

const BridgeVariant BRIDGE_VARIANT_DIVED = {
    "Dived", "Oct 04, 2023", 1, 0, 43, true, true, true, true, 11, false, false, 3, 38, 157, 36, 7};

const BridgeVariant BRIDGE_VARIANT_DRUP = {
    "DivedDrupApp", "Sept 18, 2024", 1, 0, 21, false, false, false, false, 13, true, true, 3, 4, 15, 2, 5};

const BridgeVariant BRIDGE_VARIANT_LOSK = {
    "DivedLoskApp", "Dec 05, 2023", 1, 0, 34, false, false, false, false, 13, true, true, 2, 16, 70, 14, 5};

const BridgeVariant* bridge_variant = &BRIDGE_VARIANT_DIVED;
