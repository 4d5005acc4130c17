#pragma once

#include "results/SpectrumAnalyzer.h"

#include <QString>

// The frequency responses as CSV text: a header of the name, the three position
// columns and the frequencies of the axis, then one row per microphone with its
// present position and, when complete, its levels. Every cell is followed by ", "
// and every line ends in CR LF; numbers have six significant digits. A name that
// holds a comma, a double quote, CR or LF is quoted.
QString spectrumCsv(const FreqResponseMap& responses);

// The cell as RFC 4180 writes it: as it is, or quoted with its quotes doubled.
QString csvField(const QString& text);
