#pragma once

#include <QtGlobal>

namespace zok {

// The reply record that a waiting worker registers at its root item: the
// awaited code, and the reply copied in when it came. Device families derive
// their own records from it.
struct ReplyMsgUserData
{
    enum { ReplyBytes = 1500 };

    virtual ~ReplyMsgUserData() = default;

    quint8 reply[ReplyBytes] = {};
    quint16 code = 0;
    quint16 length = 0;
};

} // namespace zok
