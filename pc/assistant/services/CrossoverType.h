#pragma once

#include <QString>

namespace zok {

// The characteristic of a high- or low-pass band, held in the band's subtype.
// The codes are not in slope order: the 18 dB entries came last.
enum CrossoverType : int {
    Through = 0,
    Butterworth6 = 1,
    Butterworth12 = 2,
    Butterworth24 = 3,
    Butterworth30 = 4,
    Butterworth36 = 5,
    Butterworth42 = 6,
    Butterworth48 = 7,
    Bessel12 = 8,
    Bessel24 = 9,
    Bessel30 = 10,
    Bessel36 = 11,
    Bessel42 = 12,
    Bessel48 = 13,
    LinkwitzRiley12 = 14,
    LinkwitzRiley24 = 15,
    LinkwitzRiley36 = 16,
    LinkwitzRiley48 = 17,
    Bessel18 = 18,
    Butterworth18 = 19,
    Velthan24 = 20,
    Velthan48 = 21,
    Bessel12L = 22,
    Bessel18L = 23,
    Bessel24L = 24,
    LIR = 25,
};

// "Unknown" outside the table.
QString crossoverTypeName(int code);
// Reads the names of filter descriptions; anything it does not know gives 0.
int crossoverTypeFromName(const QString& name);
// The short code ("bu", "be", "lr", "vt", "bel") and slope in dB per octave; an
// empty text and 0 outside 1-24.
void crossoverShortCode(int code, QString* shortCode, int* slope);
// The order code of the engine's high- and low-pass objects.
int crossoverEffectOrder(int code);

} // namespace zok
