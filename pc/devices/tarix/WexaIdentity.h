#pragma once

#include "devices/tarix/TarixConnection.h"
#include "devices/tarix/services/TaVal.h"

namespace zok::tarix {

// One identity request of discovery: a GetParam of (object, method index) whose
// answer is worth the weight in the pending weight of the device.
struct IdentityRequest
{
    int object;
    int methodIndex;
    int dataType;
    int weight;
};

// The five requests every device gets (weights 1, 2, 4, 20 and 1), then the two that
// depend on the model and the firmware.
extern const IdentityRequest basicIdentityRequests[5];
const IdentityRequest* identityRequest(int object, int methodIndex);
// Those of the two model-dependent requests (object 6, methods 4 and 1) the device
// gets; false for a model without any, which is not one of the supported.
bool modelRequests(quint16 model, quint16 firmware, QVector<IdentityRequest>& requests);
bool isSupportedModel(quint16 model);

// Stores an answer in the identity as the request says; values that do not fit are
// left out.
void storeIdentityAnswer(const IdentityRequest& request, const TaVal& value, TarixDeviceIdentity& identity);

// The lines logged once a device is identified.
QStringList identityBlock(const TarixConnection& connection);

} // namespace zok::tarix
