// Any rule file and any script bytes: the stand-in answers with a verdict only
// for the closing line of a measurement, and its greeting fits one read.
// The input is the rule file, a zero byte, then the lines received.

#include "sim/qc-measurement/QcScriptSession.h"

#include <QList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const int split = input.indexOf('\0');
    sim::QcRuleBook rules;
    rules.read(split < 0 ? QByteArray() : input.left(split));
    sim::QcScriptSession session(rules);
    if (sim::QcScriptSession::greeting().size() > sim::QcScriptSession::MaxGreetingBytes)
        std::abort();
    for (const QByteArray& line : input.mid(split + 1).split('\n')) {
        const sim::QcScriptSession::Step step = session.line(line);
        const QByteArray upper = step.text.toUpper();
        const bool verdict = upper.contains("GOOD") || upper.contains("BAD");
        QByteArray text = line;
        if (text.endsWith('\r'))
            text.chop(1);
        if ((verdict && text != "[]") || (step.writeResult && !verdict) || (!step.answer && !step.text.isEmpty()))
            std::abort();
    }
    return 0;
}
