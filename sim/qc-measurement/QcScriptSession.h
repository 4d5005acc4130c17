#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace sim {

// What the stand-in does for a measurement, by the rule file.
enum class QcRule {
    Good,       // the verdict "GOOD"
    Bad,        // the verdict "BAD"
    LowerGood,  // the verdict in lower case, "good"
    Both,       // an answer holding both words
    NoVerdict,  // an answer holding neither
    Silent,     // no answer from the reference's line on ("*": from the first line)
    Close,      // "*" only: every connection is closed as soon as it is taken
    NoGreeting, // "*" only: no greeting
    NoListen    // "*" only: the stand-in listens nowhere
};

// The rule file: a line "<reference> <rule>" each, the reference the name of a
// "REFERENCE=" line or "*" for every measurement and connection; the rules are
// GOOD, BAD, good, both, none, silent, close, no-greeting and no-listen. Lines
// it does not know are skipped. A reference's own line wins over "*"; without
// either the verdict is GOOD.
class QcRuleBook
{
public:
    void read(const QByteArray& text);
    QcRule forReference(const QString& reference) const;
    // Whether "*" carries the rule.
    bool everywhere(QcRule rule) const;

private:
    QHash<QString, QcRule> byReference;
    QList<QcRule> global;
};

// One connection's script lines and what each asks of the stand-in.
class QcScriptSession
{
public:
    struct Step
    {
        bool answer = false;
        QByteArray text;
        // A text result to leave in the folder before the answer is sent.
        bool writeResult = false;
        QString resultFolder;
        QByteArray resultText;
    };

    static constexpr int MaxGreetingBytes = 100;
    static QByteArray greeting();

    explicit QcScriptSession(const QcRuleBook& rules);
    // One received line, without its "\n".
    Step line(const QByteArray& bytes);

private:
    enum class Section { None, Mls, Fft, Other };

    Step verdict();

    const QcRuleBook& rules;
    bool inPerform = false;
    Section section = Section::None;
    bool saveText = false;
    bool silent = false;
    QString workDir;
    QString reference;
};

} // namespace sim
