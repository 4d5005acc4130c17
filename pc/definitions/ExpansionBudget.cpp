/*
 * Keeps count of records and characters against two limits and turns the first refusal into a
 * lasting one. message() tells from the stored flags which limit to name.
 */
#include "definitions/ExpansionBudget.h"

namespace zok {

ExpansionBudget::ExpansionBudget(qint64 maxRecords, qint64 maxCharacters)
    : maxRecords(maxRecords)
    , maxCharacters(maxCharacters)
{
}

bool ExpansionBudget::take(qint64 records, qint64 characters)
{
    if (refused)
        return false;
    // Comparing with what is left, not adding first, keeps a huge request from overflowing. With a
    // limit of 100 and 90 spent, 10 passes and 11 is refused.
    if (records < 0 || characters < 0 || records > maxRecords - spent.records) {
        refused = true;
        return false;
    }
    if (characters > maxCharacters - spent.characters) {
        refused = true;
        charactersRefused = true;
        return false;
    }
    spent.records += records;
    spent.characters += characters;
    return true;
}

QString ExpansionBudget::message() const
{
    if (!refused)
        return QString();
    if (charactersRefused)
        return QStringLiteral("the definitions expand to more than %1 characters of names").arg(maxCharacters);
    return QStringLiteral("the definitions expand to more than %1 records").arg(maxRecords);
}

ExpansionBudget::Usage operator-(const ExpansionBudget::Usage& after, const ExpansionBudget::Usage& before)
{
    return {after.records - before.records, after.characters - before.characters};
}

} // namespace zok
