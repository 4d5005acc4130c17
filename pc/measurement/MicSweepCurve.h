#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <cstddef>

namespace zok {

struct MicSweepPoint
{
    float fFreq = 0.0f;
    float fMag = 0.0f;
    float fPhase = 0.0f;
};

// One channel's magnitude curve as the subwoofer line's DSP leaves it in
// "MicSweep.dat": four header words and the points, little-endian.
struct MicSweepCurve
{
    enum { Points = 123, HeaderWords = 4, Bytes = HeaderWords * 4 + Points * 12 };

    qint32 nChannel = 0;
    qint32 nPoints = 0;
    qint32 nBurst = 0;
    float fLevel = 0.0f;
    MicSweepPoint points[Points];

    void clear() { *this = MicSweepCurve(); }
    // A channel from 1 and the full count of points.
    bool valid() const { return nChannel >= 1 && nPoints == Points; }
    QByteArray toBytes() const;
    // The first Bytes of the bytes; what is missing stays 0.
    static MicSweepCurve fromBytes(const QByteArray& bytes);
};

// The reference file of a channel on the loudspeaker: a 16-byte header with
// the date of writing, then the curve.
namespace micsweepfile {

enum { HeaderBytes = 16, ReferenceBytes = HeaderBytes + MicSweepCurve::Bytes };

QByteArray referenceFile(const MicSweepCurve& curve, const QDateTime& written);
// The curve of a reference file's bytes; the header is not examined.
MicSweepCurve referenceCurve(const QByteArray& file);
// "MicSweepPlot%2.2d_Ref.dat".
QString referenceName(int channel);

// Copies the whole 32-bit words of a received chunk into a buffer at the
// chunk's offset rounded down to a word: no more than was asked, no more than
// arrived, nothing past the end of the buffer. The bytes copied.
std::size_t copyChunk(char* buffer, std::size_t bufferBytes, quint32 offset, quint32 asked, const char* received,
                      std::size_t receivedBytes);

} // namespace micsweepfile

namespace micsweepcurve {

// The power mean of three passes of one channel, or a cleared curve unless
// all three carry the same channel and every point.
MicSweepCurve average(const MicSweepCurve passes[3]);
// Each point but the first weighs a third against two thirds of the
// smoothed point before it; a curve that is not valid stays as it is.
void smooth(MicSweepCurve& curve);
// Whether the measured curve matches the reference in shape between 101 Hz
// and 2 kHz once both levels are normalised: up to 14 points may deviate by
// more than 7 dB. False for curves of different channels or sizes.
bool matches(const MicSweepCurve& measured, const MicSweepCurve& reference, bool& comparable);

// "Ch<channel>:<verdict>" and the magnitudes with two decimals.
QByteArray logLine(const MicSweepCurve& measured, bool verdict);
// Appends the line to the log, and keeps no more than the limit's last bytes
// from a whole line on. Nothing when the file cannot be opened.
void appendLog(const QString& path, const QByteArray& line, qint64 limit);

enum { LogLimitBytes = 1048576 };

} // namespace micsweepcurve

} // namespace zok
