#pragma once

#include "service/services/DanteThreadItem.h"

// A reply record registered at the worker for the life of the object; the
// former one is put back afterwards. Nothing without a worker.
class ReplyRecordRegistration
{
public:
    ReplyRecordRegistration(DanteThreadItem* worker, zok::ReplyMsgUserData* record) : worker(worker)
    {
        if (!worker)
            return;
        former = worker->replyUserData();
        worker->setReplyUserData(record);
    }
    ~ReplyRecordRegistration()
    {
        if (worker)
            worker->setReplyUserData(former);
    }
    ReplyRecordRegistration(const ReplyRecordRegistration&) = delete;
    ReplyRecordRegistration& operator=(const ReplyRecordRegistration&) = delete;

private:
    DanteThreadItem* worker;
    zok::ReplyMsgUserData* former = nullptr;
};

// A fresh reply record of the family's kind at the worker for the life of
// the object.
template <typename Record>
class ScopedReplyRecord
{
public:
    explicit ScopedReplyRecord(DanteThreadItem* worker) : registration(worker, &record) {}

    // Declared first, so that it outlives its registration.
    Record record;

private:
    ReplyRecordRegistration registration;
};
