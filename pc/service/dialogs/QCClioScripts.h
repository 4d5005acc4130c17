#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace zok {

// The waits of the station's measurement runs at their nominal lengths, all
// through this one place: the scale shortens every one of them at once, and a
// test may watch the pauses as they come.
class QCClioDelays
{
public:
    static constexpr int LaunchMs = 7000;
    static constexpr int ItemMs = 1000;
    static constexpr int PauseMs = 100;
    static constexpr int ExchangeLimitMs = 60000;
    static constexpr int SendAttempts = 5;
    static constexpr int ReadAttempts = 30;

    explicit QCClioDelays(double scale = 1.0);
    virtual ~QCClioDelays() = default;

    int scaled(int milliseconds) const;
    // Blocks the calling thread for the scaled time.
    virtual void pause(int milliseconds);

private:
    double scale;
};

// One driver measured in a run: its name, its number within the band and the
// output its mute pattern is built around.
struct QCClioItem
{
    QString driver;
    int number = 0;
    int output = 0;
};

std::vector<QCClioItem> qcSubAssemblyItems();
std::vector<QCClioItem> qcSubAssemblyRubItems();
std::vector<QCClioItem> qcFullItems();
// Output 1 to 6 is LF n, any other HF n - 6.
QCClioItem qcSingleItem(int output);

// A script line never reaches this length; the measurement program's answers
// come in reads of at most this many bytes.
constexpr int QcClioMaxLineLength = 80;
constexpr int QcClioAnswerBytes = 100;

QStringList qcMlsScript(const QString& workingDirectory, const QString& driver, int number, bool full);
QStringList qcRubBuzzScript(const QString& workingDirectory);
// "<dir>QK5_Full_<serial>_<driver><number>.txt", or QK5_SubAssy_ when not full.
QString qcResultFileName(const QString& workingDirectory, const QString& serial, const QString& driver, int number,
                         bool full);

// The received bytes as text, a character each; a zero byte ends nothing.
QString qcAnswerText(const QByteArray& bytes);

// The verdict an answer gives: 1 for "GOOD" in any case, else -1 for "BAD",
// else 0.
int qcAnswerVerdict(const QByteArray& answer);

// The operator's fields go into script lines and file names: a control
// character would start a line of its own, and a serial with a separator or
// ".." would move the result file elsewhere.
bool qcHasControlCharacter(const QString& text);
bool qcSerialIsUsable(const QString& serial);

} // namespace zok
