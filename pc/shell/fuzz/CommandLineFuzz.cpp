// The program's whole command line as the operating system hands it over: split
// into arguments and read into files, an upgrade pair and a monitor mode.

#include "shell/CommandLine.h"

#include <QtGlobal>

namespace {

// The debug lines that bad command lines write are expected; the fuzzer looks
// only for faults.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(dropMessage), true);
    (void)quiet;
    const QByteArray line(reinterpret_cast<const char*>(data), int(size));
    readCommandLineArguments(splitCommandLine(line));
    return 0;
}
