// The names of the Sablink library's files as the picker reads them: two paths, one
// per line, each read by the file-name grammar, listed and put in order.

#include "panels/SablinkPickerDialog.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Details = zok::processor_ui::SablinkPickerDialog::SablinkFileNameDetails;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int split = bytes.indexOf('\n');
    const QString first = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString second = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));
    const Details a(QStringLiteral("/library/") + first);
    const Details b(QStringLiteral("/library/") + second);
    (void)a.displayText();
    (void)b.displayText();
    // The list is sorted by this order: it must be one.
    if (a < a || b < b || (a < b && b < a))
        std::abort();
    return 0;
}
