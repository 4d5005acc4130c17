#pragma once

#include "definitions/DefinitionLimits.h"

#include <QString>
#include <QtGlobal>

namespace zok {

// What a parameter-definition document may still expand to while it is read. Readers
// take from it before they make records; once a take is refused the budget stays
// exhausted and the reading of the document fails.
class ExpansionBudget
{
public:
    struct Usage
    {
        qint64 records = 0;
        qint64 characters = 0;
    };

    ExpansionBudget(qint64 maxRecords = definition_limits::maxRecords,
                    qint64 maxCharacters = definition_limits::maxRecordCharacters);

    // False, taking nothing, when the amounts do not fit in what is left (or when the
    // budget is already exhausted).
    bool take(qint64 records, qint64 characters);
    bool take(const Usage& usage) { return take(usage.records, usage.characters); }

    bool exhausted() const { return refused; }
    Usage used() const { return spent; }
    // Says which bound was reached; empty while the budget holds.
    QString message() const;

private:
    qint64 maxRecords;
    qint64 maxCharacters;
    Usage spent;
    bool refused = false;
    bool charactersRefused = false;
};

// The usage taken between two readings of used().
ExpansionBudget::Usage operator-(const ExpansionBudget::Usage& after, const ExpansionBudget::Usage& before);

} // namespace zok
