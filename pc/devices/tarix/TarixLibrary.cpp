#include "devices/tarix/TarixLibrary.h"

#include "devices/tarix/TIPMessage.h"
#include "devices/tarix/TaAssignVal.h"
#include "devices/tarix/WEXApacket.h"
#include "devices/tarix/services/TaVal.h"
#include "devices/tarix/services/TarixLog.h"

#include <mutex>

namespace zok {

void initTarixLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qCDebug(tarixLog) << "TARIX LIBRARY INITIALIZED";
        qRegisterMetaType<TarixMessage>("TarixMessage");
        qRegisterMetaType<TIPMessage>("TIPMessage");
        qRegisterMetaType<TIPMsgData>("TIPMsgData");
        qRegisterMetaType<WEXApacket>("WEXApacket");
        qRegisterMetaType<TaVal>("TaVal");
        qRegisterMetaType<TaAssignVal>("TaAssignVal");
        // The other argument types of the endpoint's signals, by the names they are
        // declared with.
        qRegisterMetaType<TarixObjRef>("TarixObjRef");
        qRegisterMetaType<tarix::MethodCode::ty>("tarix::MethodCode::ty");
        qRegisterMetaType<tarix::DataType::ty>("tarix::DataType::ty");
        qRegisterMetaType<uint16_t>("uint16_t");
    });
}

} // namespace zok
