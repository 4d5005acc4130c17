/*
 * Reads the comma-separated text about a speaker library into a QuembraSpeakerPresets.
 * readLibraryInfo takes the items strictly in order: library number, maker, version text, model,
 * then for each row of libraryLayout a count and that many triples of name, id and revision.
 * Members are assigned along the way, so a false result can leave some of them already changed.
 * parseVersionText handles the version item, which has semicolon-separated parts of its own, and
 * cannot fail the read.
 */
#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <QStringList>

namespace zok {

namespace {

// The partner's amplifiers report the main library under a number of their own.
constexpr int partnerLibraryNumber = 12;
constexpr int mainLibraryNumber = 3;
constexpr int versionParts = 4;

// The items of the text one after another; past the end, empty items.
class ItemCursor
{
public:
    explicit ItemCursor(const QStringList& items) : items_(items) {}

    QString next() { return atEnd() ? QString() : items_[position_++]; }
    bool atEnd() const { return position_ >= items_.size(); }

private:
    // Held by reference, so the list must outlive the cursor.
    const QStringList& items_;
    int position_ = 0;
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The decimal digits from position on, wrapped to 16 bits; position ends after them.
quint16 readNumber16(const QString& text, int& position)
{
    quint32 value = 0;
    while (position < text.size() && isDigit(text[position])) {
        // Masking after each digit keeps the value below 65536, so the next product fits in 32
        // bits; "65537" gives 1.
        value = (value * 10 + quint32(text[position].unicode() - '0')) & 0xFFFF;
        ++position;
    }
    return quint16(value);
}

void setVersionPart(VersionNumber& version, int part, quint16 value)
{
    quint16* const parts[versionParts] = {&version.major, &version.minor, &version.build, &version.revision};
    *parts[part] = value;
}

} // namespace

void QuembraSpeakerPresets::parseVersionText(const QString& text)
{
    int position = 0;
    while (position < text.size() && text[position].isSpace())
        ++position;
    if (position >= text.size() || !isDigit(text[position]))
        return;
    // Only the digits matter here: a flag of 1 with leading zeros is still 1.
    const int start = position;
    while (position < text.size() && isDigit(text[position]))
        ++position;
    const QStringRef digits = text.midRef(start, position - start);
    int firstNonZero = 0;
    // Stopping one short of the end keeps a lone zero: "000" becomes "0", and "001" becomes "1".
    while (firstNonZero < digits.size() - 1 && digits[firstNonZero] == QLatin1Char('0'))
        ++firstNonZero;
    amplifier_ = digits.mid(firstNonZero) == QLatin1String("1");

    while (position < text.size() && text[position] == QLatin1Char(';')) {
        ++position;
        // Only a "v" followed by a digit starts a version; another part is skipped. In "1;x;V2.10"
        // the "x" is passed over, then major becomes 2 and minor 10.
        const bool isVersion = position + 1 < text.size() && text[position].toLower() == QLatin1Char('v')
                               && isDigit(text[position + 1]);
        if (!isVersion) {
            while (position < text.size() && text[position] != QLatin1Char(';') && text[position] != QLatin1Char(','))
                ++position;
            continue;
        }
        ++position;
        version_ = VersionNumber();
        version_.type = VersionNumber::Release;
        for (int part = 0;; ++part) {
            const quint16 value = readNumber16(text, position);
            // Numbers after the fourth are read but not stored, so the position still moves past
            // them.
            if (part < versionParts)
                setVersionPart(version_, part, value);
            if (position + 1 < text.size() && text[position] == QLatin1Char('.') && isDigit(text[position + 1]))
                ++position;
            else
                break;
        }
    }
}

bool QuembraSpeakerPresets::readLibraryInfo(const QString& text)
{
    QString trimmed = text.trimmed();
    // KeepEmptyParts would turn a closing comma into one more empty item, and atEnd() would then
    // be false after the last real one.
    if (trimmed.endsWith(QLatin1Char(',')))
        trimmed.chop(1);
    const QStringList items = trimmed.split(QLatin1Char(','), Qt::KeepEmptyParts);
    ItemCursor cursor(items);

    bool ok = false;
    const int library = cursor.next().toInt(&ok, 10);
    if (!ok)
        return false;
    libraryNumber_ = library;
    const uint maker = cursor.next().toUInt(&ok, 10);
    if (!ok)
        return false;
    // The range is tested before narrowing: 320 cut to a byte would be 0x40, the partner's id.
    makerId_ = maker <= 0xFF ? vospa::makerIdFromByte(quint8(maker)) : 0;
    parseVersionText(cursor.next());
    const uint model = cursor.next().toUInt(&ok, 10);
    if (!ok)
        return false;
    modelId_ = model <= 0xFF ? vospa::modelIdFromByte(quint8(model)) : 0;

    // This has to come before libraryLayout is called, since the number picks the rows.
    if (makerId_ == vospa::makerIdPartner && libraryNumber_ == partnerLibraryNumber)
        libraryNumber_ = mainLibraryNumber;
    if (cursor.atEnd())
        return true;

    for (const QuembraSpeakerPresetMode& row : libraryLayout(libraryNumber_)) {
        SpeakerPresetCategory category;
        category.name = row.name;
        // Every triple takes three items, so a count larger than the text ends at the
        // first missing name, before anything is kept for it.
        const int count = cursor.next().toInt(&ok, 10);
        for (int i = 0; ok && i < count; ++i) {
            auto preset = std::make_unique<SpeakerPreset>();
            preset->name = cursor.next();
            if (preset->name.isEmpty())
                return false;
            bool idOk = false;
            bool revisionOk = false;
            preset->id = cursor.next().toInt(&idOk, 10);
            const quint16 revision = quint16(cursor.next().toLongLong(&revisionOk, 10));
            if (!idOk || !revisionOk)
                return false;
            preset->revisions.insert(revision, revision);
            preset->mode = row.channels == 2 || row.channels == 4 ? row.channels : 1;
            preset->origin = SpeakerPreset::FromDevice;
            category.insert(std::move(preset));
        }
        categories_.push_back(std::move(category));
        // The category has been moved from by now, so its speakers are read through
        // categories_.back(). Once the maker is no longer the partner's, later rows leave it
        // alone.
        if (makerId_ == vospa::makerIdPartner)
            makerId_ = makerFromSpeakers(categories_.back());
        // The text may end after any complete row; the rows left over get no category.
        if (cursor.atEnd())
            return true;
    }
    return true;
}

} // namespace zok
