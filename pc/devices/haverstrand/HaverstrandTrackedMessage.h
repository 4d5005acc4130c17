#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace zok {

// One value line of an answer: a number ('f', a float) or a text ('s').
struct HaverstrandValue
{
    static constexpr char numberKind = 'f';
    static constexpr char textKind = 's';

    QString key;
    QVariant value;
    char kind = numberKind;
};

// One error line: the code after "|E" (0 when there is none) and the whole line after
// its "#" marker.
struct HaverstrandError
{
    int code = 0;
    QString text;
};

// One exchange of the line protocol: the text sent and what came back for it.
class HaverstrandTrackedMessage
{
public:
    enum Status { created = -1, completed = 0, completedUnknownCommand = 3 };
    enum Command {
        commandNone = 0,
        commandGet = 1,
        commandSet = 2,
        commandInc = 3,
        commandSubscribe = 4,
        commandUnsubscribe = 5,
        commandPowerOn = 6,
        commandPowerOff = 7
    };

    HaverstrandTrackedMessage() = default;
    // A new exchange: the next serial of the process, status created, command 0.
    static HaverstrandTrackedMessage fromText(const QString& text);
    // A completed message for values that no exchange asked for.
    static HaverstrandTrackedMessage unsolicited(const QList<HaverstrandValue>& values,
                                                 const QList<HaverstrandError>& errors);

    // The code of the command word the text starts with at offset (one leading "*"
    // skipped); 0, with a diagnostic, when it starts with none.
    static int commandCode(const QString& text, int offset = 0);

    int status = created;
    int serial = 0;
    QString text;
    int command = commandNone;
    QList<HaverstrandValue> values;
    QList<HaverstrandError> errors;
    bool retried = false;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::HaverstrandTrackedMessage)
