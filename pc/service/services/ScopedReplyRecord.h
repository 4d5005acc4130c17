#pragma once

#include "service/services/DanteThreadItem.h"

// A fresh reply record of the family's kind at the worker for the life of
// the object; the former one is put back afterwards. Nothing without a worker.
template <typename Record>
class ScopedReplyRecord
{
public:
    explicit ScopedReplyRecord(DanteThreadItem* worker) : worker(worker)
    {
        if (!worker)
            return;
        former = worker->replyUserData();
        worker->setReplyUserData(&record);
    }
    ~ScopedReplyRecord()
    {
        if (worker)
            worker->setReplyUserData(former);
    }
    ScopedReplyRecord(const ScopedReplyRecord&) = delete;
    ScopedReplyRecord& operator=(const ScopedReplyRecord&) = delete;

    Record record;

private:
    DanteThreadItem* worker;
    zok::ReplyMsgUserData* former = nullptr;
};
