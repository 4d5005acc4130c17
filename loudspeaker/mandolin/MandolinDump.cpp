#include "mandolin/MandolinDump.h"

#include "mandolin/MandolinMsgOps.h"

#include <cstdio>

void MANDOLIN_DumpMsg(const MandolinMsg* message)
{
    std::printf("MANDOLIN_DumpMsg: start=%2.2x, sequence=%2.2x, length=%d, flags=%2.2x, id=%2.2x, check=%4.4x\n",
                message->start, message->sequence, int(message->length), message->flags, message->id,
                message->headerCheck);
    uint32_t bytes = 4u * message->length;
    for (uint32_t i = 0; i < bytes; ++i)
        std::printf(i % 16 == 15 || i + 1 == bytes ? "%2.2x\n" : "%2.2x ", MANDOLIN_PayloadByte(message->payload, i));
}
