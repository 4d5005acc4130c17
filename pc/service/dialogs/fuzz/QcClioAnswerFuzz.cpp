// Any bytes of one read from the measurement program: the verdict is one of
// the three results, and "GOOD" in any case always wins.

#include "service/dialogs/QCClioScripts.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), int(size));
    const int verdict = zok::qcAnswerVerdict(answer);
    if (verdict < -1 || verdict > 1)
        std::abort();
    if (zok::qcAnswerVerdict(answer + "good") != 1)
        std::abort();
    return 0;
}
