// The control keys of the optimiser's window, parsed and written back: every key
// read is positive and reads back the same from its own text.

#include "engine/dialogs/OptimizerDlg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const std::vector<std::int32_t> keys = COptimizerDlg::ParseKeyText(text);
    for (std::int32_t key : keys) {
        if (key <= 0)
            std::abort();
    }
    if (COptimizerDlg::ParseKeyText(COptimizerDlg::KeyText(keys)) != keys)
        std::abort();
    return 0;
}
