// A colour theme file as a user wrote it: lines of palette roles, program colours,
// macros, title bar and icon set, read into a palette and the program's colours.

#include "gui/ThemeFileParser.h"

#include <QBuffer>
#include <QtGlobal>

namespace {

// The "ThemeError:" lines that bad files write are expected; the fuzzer looks only
// for faults.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessage), true);
    (void)quiet;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    theme::ThemeFileParser parser{QPalette(QColor(128, 128, 128))};
    parser.parseLines(file);
    return 0;
}
