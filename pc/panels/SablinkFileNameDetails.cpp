/*
 * Parses the path of a Sablink file into the fields the picker shows, and gives those fields their
 * display text and sorting order. The constructor takes the series from the folder, then splits
 * the base name at its first blank: the part before it yields model, add-on and enclosures, the
 * part after it focus, amplification, revision and description. Both readers cut away what they
 * have recognised, so the order of their steps matters, and what remains becomes the model or the
 * description.
 */
#include "panels/SablinkPickerDialog.h"

#include "core/NaturalCompare.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <initializer_list>
#include <utility>

namespace zok::processor_ui {

namespace {

using Details = SablinkPickerDialog::SablinkFileNameDetails;

// Looks texts up in the dialog's translation context, which free functions don't have by
// themselves.
QString tr(const char* text)
{
    return SablinkPickerDialog::tr(text);
}

// Marks a literal for translation without translating it. The context has to match the dialog's,
// or tr() in takeToken finds no entry.
#define PICKER_TEXT(text) QT_TRANSLATE_NOOP("zok::processor_ui::SablinkPickerDialog", text)

const QRegularExpression& enclosureCount()
{
    static const QRegularExpression pattern(QStringLiteral("x\\d+"));
    return pattern;
}

// The text up to the first enclosure count, or all of it.
QString beforeEnclosureCount(const QString& text)
{
    const QRegularExpressionMatch match = enclosureCount().match(text);
    return match.hasMatch() ? text.left(match.capturedStart()) : text;
}

// "ZQ3x2+(MD9)" gives the add-on "+(MD9)", the enclosures "2 enclosures" and the model "ZQ3".
// Add-ons are cut off first, so that their plus sign isn't taken for a combination of models.
void readModelPart(QString part, Details& details)
{
    const QString addOnStart = QStringLiteral("+(");
    const int addOn = part.indexOf(addOnStart);
    if (addOn >= 0) {
        details.addOn = part.mid(addOn);
        part.truncate(addOn);
    }
    // An add-on written before the model: "(MD9)+ZQ3".
    const QString leadingAddOnEnd = QStringLiteral(")+");
    const int leadingEnd = part.indexOf(leadingAddOnEnd);
    // Something has to follow the ")+", or the model would end up empty. "(MD9)+ZQ3" has it at 4,
    // so 6 < 9 holds and the add-on becomes "+(MD9)", the same form as a trailing one.
    if (leadingEnd >= 0 && leadingEnd + leadingAddOnEnd.size() < part.size()) {
        details.addOn = QLatin1Char('+') + part.left(leadingEnd + 1);
        part = part.mid(leadingEnd + leadingAddOnEnd.size());
    }
    // A combination of models keeps its counts as its enclosures.
    const int plus = part.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        // "ZQ3x2+MD9x1" is kept whole here while the model becomes "ZQ3+MD9". That has no count
        // left in it, so the match below can't overwrite the enclosures.
        details.enclosures = part;
        part = beforeEnclosureCount(part.left(plus)) + QLatin1Char('+') + beforeEnclosureCount(part.mid(plus + 1));
    }
    const QRegularExpressionMatch count = enclosureCount().match(part);
    if (count.hasMatch()) {
        const QString number = part.mid(count.capturedStart() + 1);
        details.enclosures = number == QLatin1String("1") ? tr("%1 enclosure").arg(number)
                                                          : tr("%1 enclosures").arg(number);
        part.truncate(count.capturedStart());
    }
    details.model = part;
}

// The first of the tokens found in the rest decides: every occurrence of it goes,
// and the rest is trimmed whether one was found or not.
QString takeToken(QString& rest, std::initializer_list<std::pair<const char*, const char*>> tokens)
{
    QString meaning;
    // The search is case-sensitive and finds a token inside a word too, so a longer token must
    // stand before one it contains.
    for (const auto& [token, text] : tokens) {
        const QString mark = QLatin1String(token);
        if (rest.contains(mark)) {
            rest.remove(mark);
            meaning = tr(text);
            break;
        }
    }
    rest = rest.trimmed();
    return meaning;
}

// "60deg NFG BI rev B" gives "legacy focused", "bi-amplified", the revision "rev B" and the
// description "60deg".
void readRest(QString rest, Details& details)
{
    // "NGF" contains "GF" and "NFG" contains "NF": tried after the shorter ones, they would leave
    // a stray "N" or "G" in the description.
    details.focus = takeToken(rest, {{"NGF", PICKER_TEXT("legacy focused")},
                                     {"NFG", PICKER_TEXT("legacy focused")},
                                     {"NF", PICKER_TEXT("legacy focused")},
                                     {"GF", PICKER_TEXT("focused")},
                                     {"ZOKF", PICKER_TEXT("zok focused")}});
    details.amplification = takeToken(rest, {{"SNGL", PICKER_TEXT("single-amplified")},
                                             {"BI", PICKER_TEXT("bi-amplified")},
                                             {"TRI", PICKER_TEXT("tri-amplified")},
                                             {"QUAD", PICKER_TEXT("quad-amplified")}});
    static const QRegularExpression revisionMark(QStringLiteral("rev \\w"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch revision = revisionMark.match(rest);
    if (revision.hasMatch()) {
        details.revision = revision.captured();
        rest.remove(revision.capturedStart(), revision.capturedLength());
    }
    rest = rest.trimmed();
    // A revision written in another way leaves nothing to describe.
    if (rest.contains(QLatin1String("rev")))
        rest.clear();
    details.description = rest;
}

// A field decides when natural order puts one text first; texts it holds equal (they
// differ in case or blanks only) pass on, so that the order stays one for sorting.
int naturalOrder(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    // The comparison is asked both ways, because equal texts show only by neither coming first.
    if (naturalLessLocal8Bit(a, b))
        return -1;
    return naturalLessLocal8Bit(b, a) ? 1 : 0;
}

// Single-amplified first, then by text: single, none, bi, quad, tri.
int amplificationOrder(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    const bool singleA = a.startsWith(QLatin1Char('s'));
    const bool singleB = b.startsWith(QLatin1Char('s'));
    if (singleA != singleB)
        return singleA ? -1 : 1;
    return a < b ? -1 : 1;
}

} // namespace

SablinkPickerDialog::SablinkFileNameDetails::SablinkFileNameDetails(const QString& absoluteFilePath)
    : absolutePath(absoluteFilePath)
{
    const QFileInfo file(absoluteFilePath);
    series = file.dir().dirName();
    identifier = series + QLatin1Char('/') + file.fileName();
    // Only the last suffix is dropped, so a dot within the name survives: "ZQ3 1.5m.sbk2" gives
    // "ZQ3 1.5m".
    const QString base = file.completeBaseName();
    // Without a blank neither reader runs: path, series and identifier are set, and the model
    // stays empty.
    const int blank = base.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    readModelPart(base.left(blank), *this);
    readRest(base.mid(blank + 1), *this);
}

// Series and model are left out because the picker's first two lists already show them. Empty
// fields are skipped, so they leave no stray comma.
QString SablinkPickerDialog::SablinkFileNameDetails::displayText() const
{
    QStringList parts;
    for (const QString* field : {&amplification, &enclosures, &addOn, &description, &focus, &revision})
        if (!field->isEmpty())
            parts << *field;
    return parts.join(QStringLiteral(", "));
}

bool SablinkPickerDialog::SablinkFileNameDetails::operator<(const SablinkFileNameDetails& other) const
{
    // The fields stand in order of weight, and the first result other than 0 decides. Path and
    // identifier take no part, so two different files can tie; a stable sort then keeps them in
    // the order they came in.
    const int order[] = {naturalOrder(series, other.series),
                         naturalOrder(model, other.model),
                         amplificationOrder(amplification, other.amplification),
                         naturalOrder(enclosures, other.enclosures),
                         naturalOrder(focus, other.focus),
                         naturalOrder(addOn, other.addOn),
                         naturalOrder(description, other.description),
                         naturalOrder(revision, other.revision)};
    for (int decision : order)
        if (decision != 0)
            return decision < 0;
    return false;
}

} // namespace zok::processor_ui
