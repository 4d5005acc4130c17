/*
 * Turns the lines of a measurement script into answers, with the outcome looked up in a rule book
 * instead of measured. QcRuleBook::read() fills the book from text; a QcScriptSession then takes
 * one line at a time, remembers the settings and returns a Step that says what to send and whether
 * to leave a result file. The session does no input or output itself, so the caller must carry out
 * each Step.
 */
#include "sim/qc-measurement/QcScriptSession.h"

#include <QList>

namespace sim {

namespace {

const struct
{
    const char* name;
    QcRule rule;
} qcRuleNames[] = {
    {"GOOD", QcRule::Good},           {"BAD", QcRule::Bad},       {"good", QcRule::LowerGood},
    {"both", QcRule::Both},           {"none", QcRule::NoVerdict}, {"silent", QcRule::Silent},
    {"close", QcRule::Close},         {"no-greeting", QcRule::NoGreeting},
    {"no-listen", QcRule::NoListen},
};

const char qcEveryReference[] = "*";
// The answer to a line that carries no verdict: neither word in it.
const char qcPlainAnswer[] = "OK\r\n";

QString qcValueOf(const QString& line, const char* key)
{
    const QString prefix = QLatin1String(key) + QLatin1Char('=');
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

} // namespace

void QcRuleBook::read(const QByteArray& text)
{
    // Reading replaces the old rules, so empty text leaves none and every reference gets GOOD.
    byReference.clear();
    global.clear();
    for (const QByteArray& raw : text.split('\n')) {
        const QList<QByteArray> words = raw.simplified().split(' ');
        if (words.size() != 2)
            continue;
        for (const auto& entry : qcRuleNames) {
            if (words[1] != entry.name)
                continue;
            // Repeated lines differ in effect: for a named reference the last one wins, while for
            // "*" all are kept and forReference() takes the first that is a verdict or silence.
            if (words[0] == qcEveryReference)
                global << entry.rule;
            else
                byReference.insert(QString::fromLatin1(words[0].constData(), words[0].size()), entry.rule);
        }
    }
}

QcRule QcRuleBook::forReference(const QString& reference) const
{
    if (byReference.contains(reference))
        return byReference.value(reference);
    // Rules about the connection are passed over, so "* close" followed by "* BAD" still gives BAD
    // here.
    for (QcRule rule : global)
        if (rule != QcRule::Close && rule != QcRule::NoGreeting && rule != QcRule::NoListen)
            return rule;
    return QcRule::Good;
}

bool QcRuleBook::everywhere(QcRule rule) const
{
    return global.contains(rule);
}

QByteArray QcScriptSession::greeting()
{
    return QByteArrayLiteral("SimQcMeasurement ready\r\n");
}

// The book is held by reference: it must outlive the session, and a later read() changes the
// verdicts of a session already open. Only the silence for "*" is fixed here.
QcScriptSession::QcScriptSession(const QcRuleBook& rules)
    : rules(rules)
    , silent(rules.everywhere(QcRule::Silent))
{
}

QcScriptSession::Step QcScriptSession::line(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    Step step;
    if (text == QLatin1String("[PERFORM]")) {
        inPerform = true;
        section = Section::None;
        saveText = false;
        workDir.clear();
        reference.clear();
    } else if (text == QLatin1String("[MLS]")) {
        section = Section::Mls;
    } else if (text == QLatin1String("[FFT]")) {
        section = Section::Fft;
    } else if (text == QLatin1String("[]")) {
        // The first "[]" closes the perform's own settings; the one after a
        // measurement's settings runs it.
        if (inPerform && section != Section::None && !silent) {
            // A further "[]" now gets the plain answer until another "[PERFORM]" comes.
            inPerform = false;
            return verdict();
        }
    } else if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
        // This test also matches "[]", so it must stay below that branch. An unknown section still
        // counts as a measurement and gets a verdict, but no result file.
        section = Section::Other;
    } else if (text.startsWith(QLatin1String("QCWORKDIR="))) {
        workDir = qcValueOf(text, "QCWORKDIR");
        while (workDir.endsWith(QLatin1Char('\\')) || workDir.endsWith(QLatin1Char('/')))
            workDir.chop(1);
    } else if (text.startsWith(QLatin1String("REFERENCE="))) {
        reference = qcValueOf(text, "REFERENCE");
        if (rules.forReference(reference) == QcRule::Silent)
            silent = true;
    } else if (text == QLatin1String("SAVETEXT=1")) {
        saveText = true;
    }
    // Silence starts with the line that causes it and lasts for the whole session; "[PERFORM]"
    // does not lift it.
    if (silent)
        return step;
    step.answer = true;
    step.text = qcPlainAnswer;
    return step;
}

QcScriptSession::Step QcScriptSession::verdict()
{
    Step step;
    step.answer = true;
    switch (rules.forReference(reference)) {
    case QcRule::Bad:
        step.text = "BAD\r\n";
        break;
    case QcRule::LowerGood:
        step.text = "good\r\n";
        break;
    case QcRule::Both:
        step.text = "BAD and GOOD\r\n";
        break;
    case QcRule::NoVerdict:
        step.text = "DONE\r\n";
        break;
    // A connection rule given to a single reference, such as "A close", ends up here as GOOD.
    default:
        step.text = "GOOD\r\n";
        break;
    }
    if (section == Section::Mls && saveText && !workDir.isEmpty()) {
        step.writeResult = true;
        step.resultFolder = workDir;
        step.resultText = "REFERENCE=" + reference.toLatin1() + "\r\nRESULT=" + step.text;
    }
    return step;
}

} // namespace sim
