/*
 * Creates the records of the line protocol's exchanges and recognises the command word at the
 * start of a text. A record made from a text gets a serial but no command code; commandCode is a
 * separate step that works on the text alone.
 */
#include "devices/haverstrand/HaverstrandTrackedMessage.h"

#include "devices/haverstrand/HaverstrandLog.h"

#include <QLatin1String>

namespace zok {

namespace {

// Only the GUI thread makes messages, so the counter needs no lock.
int nextSerial = 1;

struct CommandWord
{
    QLatin1String word;
    int code;
};

// In this order: the first word the text starts with wins.
const CommandWord commandWords[] = {
    {QLatin1String("SET"), HaverstrandTrackedMessage::commandSet},
    {QLatin1String("GET"), HaverstrandTrackedMessage::commandGet},
    {QLatin1String("INC"), HaverstrandTrackedMessage::commandInc},
    {QLatin1String("SUBSCRIBE"), HaverstrandTrackedMessage::commandSubscribe},
    {QLatin1String("UNSUBSCRIBE"), HaverstrandTrackedMessage::commandUnsubscribe},
    {QLatin1String("POWER_ON"), HaverstrandTrackedMessage::commandPowerOn},
    {QLatin1String("POWER_OFF"), HaverstrandTrackedMessage::commandPowerOff},
};

// How much of an unknown text the diagnostic shows.
constexpr int unknownCommandExcerpt = 30;

} // namespace

HaverstrandTrackedMessage HaverstrandTrackedMessage::fromText(const QString& text)
{
    HaverstrandTrackedMessage message;
    message.serial = nextSerial++;
    message.text = text;
    return message;
}

// Takes no serial from the counter. The message keeps serial 0, which marks it off from the
// numbered exchanges, whose count starts at 1.
HaverstrandTrackedMessage HaverstrandTrackedMessage::unsolicited(const QList<HaverstrandValue>& values,
                                                                 const QList<HaverstrandError>& errors)
{
    HaverstrandTrackedMessage message;
    message.status = completed;
    message.command = commandGet;
    message.values = values;
    message.errors = errors;
    return message;
}

int HaverstrandTrackedMessage::commandCode(const QString& text, int offset)
{
    // For "*SET" with offset 0 the star moves at to 1, the rest is "SET" and the result is
    // commandSet, 2. A negative offset, or one past the end, skips the search and ends in the
    // diagnostic.
    int at = offset;
    if (at >= 0 && at < text.size() && text.at(at) == QLatin1Char('*'))
        ++at;
    if (at >= 0 && at < text.size()) {
        const QStringRef rest = text.midRef(at);
        // The comparison is case-sensitive and looks only at the start of the rest. No word in the
        // table begins with another one, so a new entry that does would make the order matter.
        for (const CommandWord& entry : commandWords) {
            if (rest.startsWith(entry.word))
                return entry.code;
        }
    }
    if (text.isEmpty())
        qCDebug(haverstrandLog).noquote() << "TrackedMessage: COMMAND: NUL";
    else
        qCDebug(haverstrandLog).noquote() << "TrackedMessage: COMMAND: NUL"
                                          << haverstrandLogExcerpt(text, offset, unknownCommandExcerpt);
    return commandNone;
}

} // namespace zok
