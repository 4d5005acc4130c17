// What a user types into a Kestor row's address cell: any text is either refused
// or read as an address whose dotted form, read again, gives the same address.

#include "service/dialogs/FirmwareUpgradeDialog.h"

#include <QHostAddress>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    quint32 address = 0;
    if (!zok::parseAddressText(text, address))
        return 0;
    quint32 again = 0;
    if (!zok::parseAddressText(QHostAddress(address).toString(), again) || again != address)
        std::abort();
    return 0;
}
