#include "devices/processor/services/ParamManagerI.h"

namespace zok {

void ParamManagerI::requestAllFromDevice()
{
}

void ParamManagerI::setSynced(bool)
{
}

EQData* ParamManagerI::eqData()
{
    return nullptr;
}

} // namespace zok
