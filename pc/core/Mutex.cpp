#include "core/Mutex.h"

namespace {
constexpr unsigned spinCount = 1024;
}

Mutex::Mutex()
    : record(new Record)
{
    if (!win::initializeCriticalSection(record->section, spinCount)) {
        delete record;
        record = nullptr;
        return;
    }
    record->valid = 1;
}

Mutex::~Mutex()
{
    if (!record)
        return;
    win::deleteCriticalSection(record->section);
    delete record;
}

bool Mutex::usable() const
{
    return record && record->valid;
}

void Mutex::lock()
{
    if (usable())
        win::enterCriticalSection(record->section);
}

void Mutex::unlock()
{
    if (usable())
        win::leaveCriticalSection(record->section);
}

bool Mutex::tryLock()
{
    return usable() && win::tryEnterCriticalSection(record->section);
}
