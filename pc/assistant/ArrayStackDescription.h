#pragma once

#include <QString>

namespace zok {

// How the array-settings page reads its own choices: the two speaker types as they
// stand in the hung array, upper first, each with its operating mode, quantity,
// rigging frame and hang style. Types A and B, unless the connection data puts B
// above A. Empty texts and quantities 0 for a type not chosen.
struct ArrayStackDescription
{
    QString upperProduct;
    QString lowerProduct;
    QString upperOperatingMode;
    QString lowerOperatingMode;
    int upperQuantity = 0;
    int lowerQuantity = 0;
    QString upperFlybar;
    QString lowerFlybar;
    QString upperHangStyle;
    QString lowerHangStyle;
};

} // namespace zok
