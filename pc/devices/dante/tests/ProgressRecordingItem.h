#pragma once

#include "service/services/DanteThreadItem.h"

#include <QMutex>
#include <QMutexLocker>

#include <vector>

namespace zok::dantetest {

// A root item that keeps every fraction reported to it; the operation reports
// from its own thread while the test reads.
class ProgressRecordingItem : public DanteThreadItem
{
public:
    void reportProgress(float fraction) override
    {
        QMutexLocker lock(&mutex);
        fractions.push_back(fraction);
    }

    std::vector<float> reported()
    {
        QMutexLocker lock(&mutex);
        return fractions;
    }

private:
    QMutex mutex;
    std::vector<float> fractions;
};

} // namespace zok::dantetest
