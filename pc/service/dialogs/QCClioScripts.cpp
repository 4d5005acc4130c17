/*
 * Builds the scripts, file names and item lists for the measurements and interprets the answers;
 * it does no file or device access itself. An item pairs a driver and its number with an output,
 * and driver and number also pick the reference in qcMlsScript and the file in qcResultFileName.
 * Apart from the pause, which blocks the calling thread, the code just computes results from its
 * input.
 */
#include "service/dialogs/QCClioScripts.h"

#include <QThread>

#include <cmath>

namespace zok {

namespace {

// Outputs 1 to 6 are LF; HF number n sits on output n + 6.
constexpr int qcLfOutputs = 6;
constexpr int qcFullGroup = 3;

} // namespace

// A scale of zero, below zero or NaN falls back to 1.
QCClioDelays::QCClioDelays(double scale)
    : scale(scale > 0.0 ? scale : 1.0)
{
}

// Rounds to the nearest millisecond: 25 at a scale of 0.5 gives 12.5 and so 13.
int QCClioDelays::scaled(int milliseconds) const
{
    return int(std::lround(milliseconds * scale));
}

void QCClioDelays::pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(scaled(milliseconds)));
}

std::vector<QCClioItem> qcSubAssemblyItems()
{
    std::vector<QCClioItem> items = qcSubAssemblyRubItems();
    // HF 11 to 20 go to outputs 17 to 26, after the two LF items.
    for (int number = 11; number <= 20; ++number)
        items.push_back({QStringLiteral("HF"), number, number + qcLfOutputs});
    return items;
}

std::vector<QCClioItem> qcSubAssemblyRubItems()
{
    return {{QStringLiteral("LF"), 3, 3}, {QStringLiteral("LF"), 4, 4}};
}

std::vector<QCClioItem> qcFullItems()
{
    std::vector<QCClioItem> items{{QStringLiteral("LF"), 1, 1}, {QStringLiteral("LF"), 4, 4}};
    // Steps through 1, 4, 7 and so on to 28, which makes ten items, each the first of a group of
    // three; the last is on output 34.
    for (int number = 1; number <= 28; number += qcFullGroup)
        items.push_back({QStringLiteral("HF"), number, number + qcLfOutputs});
    return items;
}

// Output 6 gives LF 6 and output 7 gives HF 1. Outputs count from 1; a lower value would take the
// HF branch with a negative number.
QCClioItem qcSingleItem(int output)
{
    if (output >= 1 && output <= qcLfOutputs)
        return {QStringLiteral("LF"), output, output};
    return {QStringLiteral("HF"), output - qcLfOutputs, output};
}

QStringList qcMlsScript(const QString& workingDirectory, const QString& driver, int number, bool full)
{
    // HF 4 gives QK5_HF4-6.mls in a full test and QK5_HF4.mls otherwise; the limits file depends
    // on the driver alone.
    const QString reference = full ? QStringLiteral("QK5_%1%2-%3.mls").arg(driver).arg(number).arg(number + 2)
                                   : QStringLiteral("QK5_%1%2.mls").arg(driver).arg(number);
    return {QStringLiteral("[PERFORM]\n"),
            QStringLiteral("QCWORKDIR=%1\n").arg(workingDirectory),
            QStringLiteral("[]\n"),
            QStringLiteral("[MLS]\n"),
            QStringLiteral("MODE=DIFFERENCE\n"),
            full ? QStringLiteral("OUT=-6 dBv\n") : QStringLiteral("OUT=1 dBv\n"),
            QStringLiteral("IN=1\n"),
            QStringLiteral("REFERENCE=%1\n").arg(reference),
            QStringLiteral("LIMITS=%1\n").arg(QStringLiteral("QK5_%1.lim").arg(driver)),
            QStringLiteral("POLARITY=1\n"),
            QStringLiteral("SAVEONGOOD=1\n"),
            QStringLiteral("SAVEONBAD=1\n"),
            QStringLiteral("SAVETEXT=1\n"),
            QStringLiteral("SAVETEXTPARAM=0\n"),
            QStringLiteral("SAVETEXTPARAM2=1\n"),
            QStringLiteral("[]\n")};
}

QStringList qcRubBuzzScript(const QString& workingDirectory)
{
    return {QStringLiteral("[PERFORM]\n"),
            QStringLiteral("QCWORKDIR=%1\n").arg(workingDirectory),
            QStringLiteral("[]\n"),
            QStringLiteral("[FFT]\n"),
            QStringLiteral("QCBOXDCOUT=2.83V\n"),
            QStringLiteral("OUT=0 dBu\n"),
            QStringLiteral("IN=0\n"),
            QStringLiteral("REFERENCE=RUB.FFT\n"),
            QStringLiteral("LIMITS=QK5_RB.LIM\n"),
            QStringLiteral("[]\n")};
}

// No separator is added after the directory, so it must end in one.
QString qcResultFileName(const QString& workingDirectory, const QString& serial, const QString& driver, int number,
                         bool full)
{
    // Joined, not substituted: a "%" in the folder's name stays as it is.
    return workingDirectory + (full ? QStringLiteral("QK5_Full_") : QStringLiteral("QK5_SubAssy_")) + serial
        + QLatin1Char('_') + driver + QString::number(number) + QStringLiteral(".txt");
}

QString qcAnswerText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// Returns 1 for good, -1 for bad and 0 when neither word is found, in any letter case. GOOD is
// looked for first and wins if both occur.
int qcAnswerVerdict(const QByteArray& answer)
{
    const QString text = qcAnswerText(answer).toUpper();
    if (text.contains(QLatin1String("GOOD")))
        return 1;
    if (text.contains(QLatin1String("BAD")))
        return -1;
    return 0;
}

bool qcHasControlCharacter(const QString& text)
{
    // The two separators are named because Unicode does not class them as control characters,
    // although they too break a line.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// Accepts ASCII letters and digits, "-" and "_", so an accented letter is refused. An empty serial
// passes, so a caller that needs one must test for that.
bool qcSerialIsUsable(const QString& serial)
{
    for (const QChar c : serial) {
        const ushort u = c.unicode();
        const bool letterOrDigit = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!letterOrDigit && u != '-' && u != '_')
            return false;
    }
    return true;
}

} // namespace zok
