/*
 * Parses a block of received text line by line and sorts it into meter readings, completed
 * messages and unsolicited reports. handleRx clears the previous block's results, then parseStream
 * goes by a line's first character: '+' for a notice, '*' for an echo of the text in flight, '#'
 * for an error. Values and errors gather in two lists that the parse methods share by reference.
 * finishMessage moves them into the message in flight when that is complete, otherwise into an
 * unsolicited message. Meter readings bypass these lists. One cursor walks the block and the
 * expected text together.
 */
#include "devices/haverstrand/HaverstrandMessageHandler.h"

#include "devices/haverstrand/HaverstrandLog.h"

#include <QLatin1String>

#include <cmath>

namespace zok {

namespace {

constexpr QChar noticeMarker('+');
constexpr QChar echoMarker('*');
constexpr QChar errorMarker('#');
constexpr QChar errorBar('|');
constexpr QChar newline('\n');
constexpr QChar quote('"');
constexpr QChar backslash('\\');

// How much of the block a complaint shows before and from the position.
constexpr int contextBefore = 20;
constexpr int contextAfter = 30;

const QLatin1String dynamicsGroup(".DYN.");
const QLatin1String signalMeter("SIGNAL");
const QLatin1String clipMeter("CLIP");
const QLatin1String volumeControlPrefix("VC-");
const QLatin1String volumeControlMeter(".VALUE");

enum class MeterKind { none, level, clip };

// Where in the block a complaint is, on one line.
QString context(const QString& rx, int at)
{
    // Near the start fewer characters precede the position: at 5 the excerpt takes 5 and begins at
    // 0.
    const int before = qMin(at, contextBefore);
    // One arg call fills in both excerpts, so a "%2" inside received text is not taken for a place
    // marker.
    return QStringLiteral("%1 ^ %2")
        .arg(haverstrandLogExcerpt(rx, at - before, before), haverstrandLogExcerpt(rx, at, contextAfter))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

bool isTokenCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A run of decimal digits: its value as far as the digits a number may hold, and its
// length, so that the caller can refuse a longer run.
struct DigitRun
{
    qint64 value = 0;
    int count = 0;
};

DigitRun readDigits(const QString& rx, int& at)
{
    DigitRun run;
    while (at < rx.size() && isDigit(rx.at(at))) {
        // Past the limit the value stops growing while the count and the position go on. The whole
        // run is consumed, and the caller can tell that it was too long.
        if (run.count < HaverstrandMessageHandler::maxNumberDigits)
            run.value = run.value * 10 + (rx.at(at).unicode() - '0');
        ++run.count;
        ++at;
    }
    return run;
}

int lineEndFrom(const QString& rx, int at)
{
    const int end = rx.indexOf(newline, at);
    return end < 0 ? int(rx.size()) : end;
}

// Goes by what follows the first dot: "IN-1.DYN.SIGNAL" is a level, "IN-1.DYN.CLIP" a clip and
// "VC-2.VALUE" a level. "A.B.DYN.CLIP" is no meter, since ".B" comes first. The last part is
// compared as a prefix, so longer names beginning with "SIGNAL" or "CLIP" count as well.
MeterKind meterKind(const QStringRef& key, int firstDot)
{
    if (firstDot < 0)
        return MeterKind::none;
    const QStringRef fromDot = key.mid(firstDot);
    if (fromDot.startsWith(dynamicsGroup)) {
        const QStringRef meter = fromDot.mid(dynamicsGroup.size());
        if (meter.startsWith(signalMeter))
            return MeterKind::level;
        if (meter.startsWith(clipMeter))
            return MeterKind::clip;
    }
    if (key.startsWith(volumeControlPrefix) && fromDot.startsWith(volumeControlMeter))
        return MeterKind::level;
    return MeterKind::none;
}

// Expects at on the opening quote and leaves it behind the closing one, or at the end of the block
// when the string is never closed; the text read so far is then returned. A newline inside the
// quotes is part of the text. A backslash before a character other than n, t or r yields that
// character, which is how a quote or a backslash gets into a string.
QString readQuoted(const QString& rx, int& at)
{
    QString text;
    ++at;
    while (at < rx.size()) {
        const QChar c = rx.at(at++);
        if (c == quote)
            break;
        if (c != backslash) {
            text += c;
            continue;
        }
        // A backslash that ends the block has nothing to escape and is dropped.
        if (at >= rx.size())
            break;
        const QChar escaped = rx.at(at++);
        if (escaped == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (escaped == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (escaped == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else
            text += escaped;
    }
    return text;
}

} // namespace

// The two positions parseStream keeps: one in the received block, one in the text
// of the message in flight.
struct HaverstrandMessageHandler::Cursor
{
    // References, not copies: both strings must outlive the cursor.
    const QString& rx;
    const QString& expected;
    int r = 0;
    int e = 0;

    bool expectedLeft() const { return e < expected.size(); }

    // Compares the echoed line at r with the expected line at e. On a match both stop
    // at their line ends; on a difference e goes back to where it started.
    bool matchEcho()
    {
        const int start = e;
        bool quoted = false;
        while (r < rx.size() && e < expected.size()) {
            const QChar got = rx.at(r);
            const QChar want = expected.at(e);
            if (got == want) {
                if (got == quote) {
                    quoted = !quoted;
                } else if (quoted && got == backslash) {
                    // The escaped character is stepped over together with its backslash, so an
                    // escaped quote does not flip the quoted state. qMin holds both positions in
                    // range when a text ends with the backslash.
                    r = qMin(r + 2, int(rx.size()));
                    e = qMin(e + 2, int(expected.size()));
                    continue;
                } else if (got == newline) {
                    break;
                }
                ++r;
                ++e;
                continue;
            }
            // The expected line is complete and the received one goes on with its error part. When
            // "SET X" is followed by a further expected line, a received "SET X|E-12" thus matches
            // and leaves r on the bar, where parseError continues. Inside quotes a bar is ordinary
            // text.
            if (!quoted && want == newline && got == errorBar)
                break;
            e = qMin(start, int(expected.size()));
            return false;
        }
        const bool expectedAtEnd = e >= expected.size() || expected.at(e) == newline;
        const bool rxAtEnd = r >= rx.size() || rx.at(r) == newline || rx.at(r) == errorBar;
        return expectedAtEnd && rxAtEnd;
    }

    // To the next newline, or to the next bar outside quotes.
    void skipLine()
    {
        bool quoted = false;
        while (r < rx.size()) {
            const QChar c = rx.at(r);
            if (c == newline || (c == errorBar && !quoted))
                return;
            if (c == quote)
                quoted = !quoted;
            ++r;
        }
    }

    void stepOverExpectedNewline()
    {
        if (e < expected.size() && expected.at(e) == newline)
            ++e;
    }
};

void HaverstrandMessageHandler::handleRx(const QString& block)
{
    // Results cover one block only, so they have to be taken before the next call.
    meters_.reset();
    completed_.clear();
    metersSeen_ = false;
    QList<HaverstrandValue> values;
    QList<HaverstrandError> errors;
    // A copy: completing the message in flight must not move the text under the parse.
    const QString expected = hasInFlight() ? inFlight_.text : QString();
    parseStream(expected, block, values, errors);
}

void HaverstrandMessageHandler::parseStream(const QString& expected, const QString& rx,
                                            QList<HaverstrandValue>& values, QList<HaverstrandError>& errors)
{
    Cursor cursor{rx, expected};
    while (cursor.r < rx.size()) {
        const QChar marker = rx.at(cursor.r);
        if (marker == noticeMarker) {
            ++cursor.r;
            parseNotification(cursor, values);
        } else if (marker == echoMarker) {
            ++cursor.r;
            if (cursor.expectedLeft()) {
                if (cursor.matchEcho())
                    finishMessage(values, errors, true);
                cursor.stepOverExpectedNewline();
                if (!cursor.expectedLeft())
                    finishMessage(values, errors, true);
            } else {
                cursor.skipLine();
            }
        } else if (marker == errorMarker) {
            ++cursor.r;
            parseError(cursor, values, errors);
        } else {
            qCDebug(haverstrandLog) << "      : UNEXPECTED TX CHAR:" << marker;
            qCDebug(haverstrandLog).noquote() << "      : RX @ " << context(rx, cursor.r);
        }

        if (cursor.r < rx.size() && rx.at(cursor.r) == newline) {
            ++cursor.r;
            continue;
        }
        qCDebug(haverstrandLog).noquote() << "      : EXPECTED NEWLINE RX";
        qCDebug(haverstrandLog).noquote() << "      : RX" << context(rx, cursor.r);
        // Picks up again at the next line, whatever is left of this one. The position grows on
        // every pass, so an unknown marker cannot stall the loop, and qMin stops it at the end
        // when the last line has no newline.
        cursor.r = qMin(lineEndFrom(rx, cursor.r) + 1, int(rx.size()));
    }
    // Files what is left over. Without a message in flight the expected text is empty and this
    // passes true, but finishMessage then still reports the values as unsolicited.
    finishMessage(values, errors, !cursor.expectedLeft());
}

// Takes a line such as "#SET X|E-12 bad", with the cursor already behind the marker: the echo is
// compared up to the bar, the code becomes -12 and the recorded text is "SET X|E-12 bad". A line
// without a bar where the comparison stops records no error.
void HaverstrandMessageHandler::parseError(Cursor& cursor, QList<HaverstrandValue>& values,
                                           QList<HaverstrandError>& errors)
{
    const QString& rx = cursor.rx;
    const int lineStart = cursor.r;
    bool done = false;
    if (cursor.expectedLeft()) {
        cursor.matchEcho();
        cursor.stepOverExpectedNewline();
        // Only noted here. The message is finished after the error has been appended, or the error
        // would miss the message it belongs to.
        done = !cursor.expectedLeft();
    } else {
        cursor.skipLine();
    }
    if (cursor.r < rx.size() && rx.at(cursor.r) == errorBar) {
        ++cursor.r;
        while (cursor.r < rx.size() && rx.at(cursor.r) == QLatin1Char(' '))
            ++cursor.r;
        // Stays 0 when no 'E' follows the bar or when the number has too many digits; the error is
        // recorded with its text all the same.
        int code = 0;
        if (cursor.r < rx.size() && rx.at(cursor.r) == QLatin1Char('E')) {
            ++cursor.r;
            const bool negative = cursor.r < rx.size() && rx.at(cursor.r) == QLatin1Char('-');
            if (negative)
                ++cursor.r;
            const int digitsAt = cursor.r;
            const DigitRun digits = readDigits(rx, cursor.r);
            if (digits.count > maxNumberDigits) {
                qCDebug(haverstrandLog).noquote() << "      : ERROR CODE OUT OF RANGE RX" << context(rx, digitsAt);
            } else {
                code = int(negative ? -digits.value : digits.value);
            }
        }
        const int lineEnd = lineEndFrom(rx, cursor.r);
        errors.append(HaverstrandError{code, rx.mid(lineStart, lineEnd - lineStart)});
        cursor.r = lineEnd;
    } else {
        cursor.r = lineEndFrom(rx, cursor.r);
    }
    if (done)
        finishMessage(values, errors, true);
}

// Splits "NAME value" at the first white space and files the value as a meter reading, a text or a
// number. The cursor stops behind what was understood; parseStream logs and skips any remainder,
// so "1.5dB" gives the number 1.5.
void HaverstrandMessageHandler::parseNotification(Cursor& cursor, QList<HaverstrandValue>& values)
{
    const QString& rx = cursor.rx;
    const int keyStart = cursor.r;
    int firstDot = -1;
    while (cursor.r < rx.size() && !rx.at(cursor.r).isSpace()) {
        // Counted from the start of the name, because meterKind and the cut of the meter's name
        // index into the key and not the block.
        if (firstDot < 0 && rx.at(cursor.r) == QLatin1Char('.'))
            firstDot = cursor.r - keyStart;
        ++cursor.r;
    }
    const QStringRef key = rx.midRef(keyStart, cursor.r - keyStart);
    const MeterKind meter = meterKind(key, firstDot);

    while (cursor.r < rx.size() && rx.at(cursor.r) == QLatin1Char(' '))
        ++cursor.r;
    // Tested before anything else, so a quoted "12" stays text, even under a meter's name.
    if (cursor.r < rx.size() && rx.at(cursor.r) == quote) {
        values.append(HaverstrandValue{key.toString(), readQuoted(rx, cursor.r), HaverstrandValue::textKind});
        return;
    }

    // Kept because the digits may turn out to begin a word: "12AB" is first read as 12 and then
    // taken again from here as text.
    const int valueStart = cursor.r;
    const bool negative = cursor.r < rx.size() && rx.at(cursor.r) == QLatin1Char('-');
    if (negative)
        ++cursor.r;
    const DigitRun integer = readDigits(rx, cursor.r);
    DigitRun fraction;
    const bool hasFraction = cursor.r < rx.size() && rx.at(cursor.r) == QLatin1Char('.');
    if (hasFraction) {
        ++cursor.r;
        fraction = readDigits(rx, cursor.r);
    }
    const bool tokenFollows = !hasFraction && cursor.r < rx.size() && isTokenCharacter(rx.at(cursor.r));
    const bool tooLong = integer.count > maxNumberDigits || fraction.count > maxNumberDigits;
    // A long run of digits is refused as a number, but when it merely begins a word under an
    // ordinary name it passes, since the text keeps every digit. A refused line leaves no value
    // behind.
    if (tooLong && (meter != MeterKind::none || !tokenFollows)) {
        qCDebug(haverstrandLog).noquote() << "      : NUMBER OUT OF RANGE RX" << context(rx, valueStart);
        cursor.r = lineEndFrom(rx, cursor.r);
        return;
    }

    double number = double(integer.value);
    // Dividing by the digit count keeps leading zeros: "3.05" has the fraction 5 with count 2, so
    // 3 + 5 / 100.
    if (fraction.count > 0)
        number += double(fraction.value) / std::pow(10.0, fraction.count);
    // The sign is applied last, because the integer part of "-0.5" is 0 and could not carry it.
    // Zero itself stays without a sign.
    if (negative && number != 0.0)
        number = -number;
    const float value = float(number);

    if (meter != MeterKind::none) {
        // The meter is stored under the part before the first dot, "IN-1" for "IN-1.DYN.SIGNAL",
        // and does not enter the values, so it appears in no message.
        const QString name = key.left(firstDot).toString();
        if (meter == MeterKind::level)
            meters_.setLevel(name, value);
        else
            meters_.setClip(name, value);
        metersSeen_ = true;
        return;
    }
    if (!hasFraction && tokenFollows) {
        while (cursor.r < rx.size() && isTokenCharacter(rx.at(cursor.r)))
            ++cursor.r;
        values.append(
            HaverstrandValue{key.toString(), rx.mid(valueStart, cursor.r - valueStart), HaverstrandValue::textKind});
        return;
    }
    // A name with nothing after it also ends here, with the number 0.
    values.append(HaverstrandValue{key.toString(), value, HaverstrandValue::numberKind});
}

// Values gathered before the echo become the answer: "+A 1" and then "*GET A", with "GET A" in
// flight, completes that message with A = 1. When the message is not complete it stays in flight,
// and what was gathered is reported as unsolicited.
void HaverstrandMessageHandler::finishMessage(QList<HaverstrandValue>& values, QList<HaverstrandError>& errors,
                                              bool complete)
{
    if (hasInFlight() && complete) {
        inFlight_.command = HaverstrandTrackedMessage::commandCode(inFlight_.text, 0);
        inFlight_.values = values;
        inFlight_.errors = errors;
        // The lists belong to the running parse, so later lines of the block would otherwise
        // report these entries a second time.
        values.clear();
        errors.clear();
        inFlight_.status = inFlight_.command == HaverstrandTrackedMessage::commandNone
                               ? HaverstrandTrackedMessage::completedUnknownCommand
                               : HaverstrandTrackedMessage::completed;
        completed_.append(inFlight_);
        inFlight_.serial = 0;
        return;
    }
    // Called also when nothing was gathered, which must not produce an empty message.
    if (values.isEmpty() && errors.isEmpty())
        return;
    completed_.append(HaverstrandTrackedMessage::unsolicited(values, errors));
    // Filed once: a value is never reported in two messages of one block.
    values.clear();
    errors.clear();
}

} // namespace zok
