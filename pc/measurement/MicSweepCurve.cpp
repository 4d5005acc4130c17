/*
 * Converts one channel's magnitude curve to bytes and back, and holds the arithmetic that judges
 * it. Three passes are averaged as power, the average is smoothed along the points, and the result
 * is compared with a reference after each curve's own level has been taken off. When the passes
 * cannot be averaged the result stays cleared, with a count of 0 points, so the later steps refuse
 * it through valid(). No state is kept between calls; the log file is the one thing that lasts.
 */
#include "measurement/MicSweepCurve.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zok {

namespace {

// The compared range has 53 points, 28 to 80 with both ends included; the fifteenth deviation
// among them fails the curve.
enum : int {
    CurveCompareFirst = 28,
    CurveCompareLast = 80,
    CurveDeviationsAllowed = 14
};

constexpr double CurveDeviationLimitDb = 7.0;
// Both levels are the mean power of points 0 to 80.
constexpr double CurveLevelWeight = 0.0125;
constexpr double CurvePassWeight = 0.33333334;
// The two weights add up to about one, so smoothing leaves a flat curve at its level.
constexpr float CurveSmoothPrevious = 0.6666666f;
constexpr float CurveSmoothCurrent = 0.33333334f;

void curvePutWord(char* at, quint32 word)
{
    qToLittleEndian(word, at);
}

quint32 curveWordAt(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

// Goes through memcpy because reading a float through an integer pointer is undefined in C++.
quint32 curveFloatWord(float value)
{
    quint32 word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

float curveWordFloat(quint32 word)
{
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Each magnitude becomes 10^(dB/10) before the sum. A constant factor in the weight cancels in
// matches, which subtracts one such level from the other.
double curveLevel(const MicSweepCurve& curve)
{
    double sum = 0.0;
    for (int i = 0; i <= CurveCompareLast; ++i)
        sum += std::pow(10.0, double(curve.points[i].fMag) / 10.0);
    return 10.0 * std::log10(CurveLevelWeight * sum);
}

} // namespace

// Writes field by field, so the layout does not depend on the host's byte order. The result has 16
// + 123 * 12 = 1492 bytes whatever nPoints says, since the loop runs over the whole array.
QByteArray MicSweepCurve::toBytes() const
{
    QByteArray bytes(Bytes, '\0');
    char* at = bytes.data();
    curvePutWord(at, quint32(nChannel));
    curvePutWord(at + 4, quint32(nPoints));
    curvePutWord(at + 8, quint32(nBurst));
    curvePutWord(at + 12, curveFloatWord(fLevel));
    at += HeaderWords * 4;
    for (const MicSweepPoint& point : points) {
        curvePutWord(at, curveFloatWord(point.fFreq));
        curvePutWord(at + 4, curveFloatWord(point.fMag));
        curvePutWord(at + 8, curveFloatWord(point.fPhase));
        at += 12;
    }
    return bytes;
}

MicSweepCurve MicSweepCurve::fromBytes(const QByteArray& bytes)
{
    QByteArray whole = bytes.left(Bytes);
    // Padding first lets the fixed offsets below be read without length checks. An input of 20
    // bytes gives the header, the first frequency and zeros from there on.
    whole.append(QByteArray(Bytes - whole.size(), '\0'));
    const char* at = whole.constData();
    MicSweepCurve curve;
    curve.nChannel = qint32(curveWordAt(at));
    curve.nPoints = qint32(curveWordAt(at + 4));
    curve.nBurst = qint32(curveWordAt(at + 8));
    curve.fLevel = curveWordFloat(curveWordAt(at + 12));
    at += HeaderWords * 4;
    for (MicSweepPoint& point : curve.points) {
        point.fFreq = curveWordFloat(curveWordAt(at));
        point.fMag = curveWordFloat(curveWordAt(at + 4));
        point.fPhase = curveWordFloat(curveWordAt(at + 8));
        at += 12;
    }
    return curve;
}

namespace micsweepfile {

QByteArray referenceFile(const MicSweepCurve& curve, const QDateTime& written)
{
    // The header adds up to 8 + 4 + 4 = 16 bytes, which referenceCurve skips. The year takes one
    // byte counted from 2000, so 2024 is stored as 24.
    QByteArray file("MICSDRUP", 8);
    file.append(4, '\0');
    const QDate date = written.date();
    file.append(char(written.time().hour()));
    file.append(char(date.day()));
    file.append(char(date.month()));
    file.append(char(date.year() - 2000));
    file.append(curve.toBytes());
    return file;
}

MicSweepCurve referenceCurve(const QByteArray& file)
{
    return MicSweepCurve::fromBytes(file.mid(HeaderBytes));
}

QString referenceName(int channel)
{
    return QString::asprintf("MicSweepPlot%2.2d_Ref.dat", channel);
}

std::size_t copyChunk(char* buffer, std::size_t bufferBytes, quint32 offset, quint32 asked, const char* received,
                      std::size_t receivedBytes)
{
    // Offset 6 starts at byte 4. With 10 bytes asked, 7 received and ample room, the smallest
    // limit is 7, which holds one whole word, so 4 bytes are copied.
    const std::size_t start = offset & ~3u;
    if (!buffer || !received || start >= bufferBytes)
        return 0;
    const std::size_t count = std::min({std::size_t(asked), receivedBytes, bufferBytes - start}) & ~std::size_t(3);
    std::memcpy(buffer + start, received, count);
    return count;
}

} // namespace micsweepfile

namespace micsweepcurve {

MicSweepCurve average(const MicSweepCurve passes[3])
{
    MicSweepCurve result;
    const MicSweepCurve& first = passes[0];
    for (int p = 0; p < 3; ++p) {
        if (passes[p].nChannel <= 0 || passes[p].nChannel != first.nChannel || passes[p].nPoints != MicSweepCurve::Points)
            return result;
    }
    result.nChannel = first.nChannel;
    result.nPoints = first.nPoints;
    result.nBurst = first.nBurst;
    result.fLevel = first.fLevel;
    for (int i = 0; i < MicSweepCurve::Points; ++i) {
        // Magnitudes of 0, 0 and 10 dB are powers of 1, 1 and 10; a third of their sum is 4, or
        // about 6.02 dB. Phases are not averaged and stay 0.
        double power = 0.0;
        for (int p = 0; p < 3; ++p)
            power += std::pow(10.0, double(passes[p].points[i].fMag) / 10.0);
        result.points[i].fFreq = first.points[i].fFreq;
        result.points[i].fMag = float(10.0 * std::log10(CurvePassWeight * power));
    }
    return result;
}

void smooth(MicSweepCurve& curve)
{
    if (!curve.valid())
        return;
    // Works upwards in place, so the point before is already smoothed: 0, 3, 3 becomes 0, 1, 1.67.
    for (int i = 1; i < MicSweepCurve::Points; ++i)
        curve.points[i].fMag = CurveSmoothPrevious * curve.points[i - 1].fMag + CurveSmoothCurrent * curve.points[i].fMag;
}

bool matches(const MicSweepCurve& measured, const MicSweepCurve& reference, bool& comparable)
{
    // Set before the first return, so a caller can tell a mismatch from a comparison that could
    // not be made. Equal channel and count make the reference valid too.
    comparable = measured.valid() && reference.nChannel == measured.nChannel && reference.nPoints == measured.nPoints;
    if (!comparable)
        return false;
    const double measuredLevel = curveLevel(measured);
    const double referenceLevel = curveLevel(reference);
    int deviations = 0;
    for (int i = CurveCompareFirst; i <= CurveCompareLast; ++i) {
        const double difference = (double(measured.points[i].fMag) - measuredLevel)
                                  - (double(reference.points[i].fMag) - referenceLevel);
        // A level that is not finite deviates everywhere.
        if (!(std::fabs(difference) <= CurveDeviationLimitDb) && ++deviations > CurveDeviationsAllowed)
            return false;
    }
    return true;
}

QByteArray logLine(const MicSweepCurve& measured, bool verdict)
{
    QByteArray line = "Ch" + QByteArray::number(measured.nChannel) + ':' + (verdict ? '1' : '0');
    for (const MicSweepPoint& point : measured.points)
        line += ',' + QByteArray::number(double(point.fMag), 'f', 2);
    return line + '\n';
}

void appendLog(const QString& path, const QByteArray& line, qint64 limit)
{
    // Opening for append creates a file but not its directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return;
    file.write(line);
    file.close();
    // The size is asked after closing, when the new line has been flushed to disk.
    if (file.size() <= limit || !file.open(QIODevice::ReadOnly))
        return;
    file.seek(file.size() - limit);
    QByteArray tail = file.read(limit);
    file.close();
    // The tail's first line is a part of one; without a line feed it is all.
    const int firstEnd = tail.indexOf('\n');
    tail.remove(0, firstEnd < 0 ? tail.size() : firstEnd + 1);
    // QSaveFile replaces the log on commit, so a failed write leaves the old log in place.
    QSaveFile replaced(path);
    if (replaced.open(QIODevice::WriteOnly)) {
        replaced.write(tail);
        replaced.commit();
    }
}

} // namespace micsweepcurve

} // namespace zok
