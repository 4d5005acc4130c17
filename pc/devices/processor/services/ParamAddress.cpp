#include "devices/processor/services/ParamAddress.h"

namespace zok {

void ParamAddress::set(bool isValid, int bandKindCode, int bandIndex, int parameterCode)
{
    if (!isValid) {
        *this = ParamAddress();
        return;
    }
    key = eq_data::FilterT();
    key.set(uint32_t(bandKindCode), 0);
    key.setIndex(uint32_t(bandIndex));
    code = parameterCode;
    valid = true;
}

} // namespace zok
