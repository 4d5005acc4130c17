#pragma once

#include "measurement/MicSweepExcitation.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace zok {
namespace sweeptest {

// "MicInput.dat" holding the samples as little-endian floats after the
// offset's bytes, with more zero bytes at its end or fewer bytes.
inline QByteArray recordingFile(const std::vector<double>& samples, quint32 offset, int extraBytes = 0)
{
    QByteArray file(int(offset), '\0');
    for (const double sample : samples) {
        const float value = float(sample);
        quint32 word = 0;
        std::memcpy(&word, &value, sizeof word);
        char bytes[4];
        qToLittleEndian(word, bytes);
        file.append(bytes, 4);
    }
    if (extraBytes < 0)
        file.chop(-extraBytes);
    else
        file.append(extraBytes, '\0');
    return file;
}

// The excitation from the offset, scaled.
inline std::vector<double> excitationSamples(int offset, int count, double scale = 1.0)
{
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[std::size_t(i)] = micSweepExcitation(offset + i) * scale;
    return samples;
}

} // namespace sweeptest
} // namespace zok
