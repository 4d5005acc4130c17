// Text a peer hands to the network log through device code, UTF-8: whatever it is, the
// log shows it as one line, a character for a character but for blanked secrets.

#include "network/NetworkLogWindow.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString shown = zok::NetworkLogWindow::shownText(text);
    for (const QChar c : shown) {
        const QChar::Category category = c.category();
        if ((category == QChar::Other_Control && c != QLatin1Char('\t')) || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            std::abort();
    }
    // Without a secret to blank, every character keeps its place.
    const bool secret = text.contains(QLatin1String("SYSTEM.SECURITY.")) || text.contains(QLatin1String("SETUP.WIFI.AP_PASS"))
                        || text.contains(QLatin1String("SETUP.WIFI.STA_PASS"));
    if (!secret && shown.size() != text.size())
        std::abort();
    return 0;
}
