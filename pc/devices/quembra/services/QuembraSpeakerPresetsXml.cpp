/*
 * Reads a presets file with a pull parser: readXml walks the root, the first "presets" element,
 * its categories and their speakers, and hands each speaker to readSpeaker, which hands each "sec"
 * to readSection. Each level must leave the reader at the end of its own element, because the loop
 * above it then asks for the next sibling. Results are gathered in locals and moved into the
 * object only after the whole text has proved well-formed. A speaker that breaks a limit is
 * dropped without failing the file.
 */
#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <QDebug>
#include <QXmlStreamReader>

namespace zok {

namespace {

// No amplifier drives more speakers in parallel on one output; a larger "size" is
// taken as a broken file rather than as that many choices.
constexpr int maxParallelSpeakers = 256;

// Both names are what renameCodedSection writes and what readSection compares with, so a coded and
// a written-out section take the same path.
const QString parallelName = QStringLiteral("Parallel");
const QString cardioidName = QStringLiteral("Cardioid");

// A missing attribute reads as empty text, which is no number, so it gives the default just as a
// malformed one does.
int intAttribute(const QXmlStreamAttributes& attributes, const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = attributes.value(name).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

int unsignedAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    bool ok = false;
    const uint value = attributes.value(name).toUInt(&ok, 10);
    return ok ? int(value) : 0;
}

// A section without units is named by a short code in some files.
void renameCodedSection(SpeakerSection& section)
{
    // The code is matched without regard to case, while a name that is no code keeps its spelling.
    const QString code = section.name.toUpper();
    if (code == QLatin1String("ALPE")) {
        section.units = QStringLiteral("m");
        section.name = QStringLiteral("Air Loss");
    } else if (code == QLatin1String("HPF") || code == QLatin1String("LPF")) {
        // Only the units are filled in here; the name stays as the file writes it, so "hpf"
        // remains "hpf".
        section.units = QStringLiteral("hz");
    } else if (code == QLatin1String("VOIC")) {
        section.name = QStringLiteral("Voicing");
    } else if (code == QLatin1String("MDL")) {
        section.name = QStringLiteral("Model");
    } else if (code == QLatin1String("SPLL")) {
        section.name = parallelName;
    } else if (code == QLatin1String("CARD")) {
        section.name = cardioidName;
    }
}

// "C12" is a 12-degree cardioid, "H30" a 30-degree hypercardioid.
QString cardioidItemText(const QString& text)
{
    if (text.toLower() == QLatin1String("frnt"))
        return QStringLiteral("Front/Normal");
    // At least three characters are needed, so "C12" becomes "12 Cardioid" but "C1" is returned
    // unchanged, as is "x9".
    if (text.size() > 2 && text[1].isDigit()) {
        const QChar kind = text[0].toUpper();
        if (kind == QLatin1Char('C'))
            return text.mid(1) + QStringLiteral(" Cardioid");
        if (kind == QLatin1Char('H'))
            return text.mid(1) + QStringLiteral(" Hyper");
    }
    return text;
}

// Reads one "sec" element; false when its parallel count is out of bounds.
bool readSection(QXmlStreamReader& reader, SpeakerSection& section, int& runningIndex)
{
    // The attributes are copied first, because reading the element's text moves the reader past
    // the start tag that holds them.
    const QXmlStreamAttributes attributes = reader.attributes();
    section.name = attributes.value(QStringLiteral("name")).toString();
    section.units = attributes.value(QStringLiteral("units")).toString().toLower();
    section.defaultValue = intAttribute(attributes, QStringLiteral("def"), 0);
    // Text inside child elements is taken in as well instead of raising an error. The reader now
    // stands at the end of the section, so the early returns below leave it in the right place.
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    // Must come before the comparisons with the parallel and cardioid names, since "SPLL" and
    // "CARD" only get those names here. A section with units is left alone: "ALPE" with units "M"
    // keeps its name.
    if (section.units.isEmpty())
        renameCodedSection(section);

    if (section.name == parallelName) {
        const int size = intAttribute(attributes, QStringLiteral("size"), 0);
        // Only the upper bound rejects the speaker. A missing, zero or negative size leaves the
        // single choice "1 Speaker".
        if (size > maxParallelSpeakers)
            return false;
        // The running index is not advanced, so a parallel section does not shift the indices of
        // the sections after it.
        section.index = SpeakerSection::parallelIndex;
        section.defaultValue = 0;
        section.items.push_back({QStringLiteral("1 Speaker"), 0});
        // The value is the count less one: size 3 gives "1 Speaker" 0, "2 Speakers" 1 and "3
        // Speakers" 2.
        for (int n = 2; n <= size; ++n)
            section.items.push_back({QStringLiteral("%1 Speakers").arg(n), n - 1});
        return true;
    }

    section.index = runningIndex++;
    const bool cardioid = section.name == cardioidName;
    // Kept in a variable of its own because the parts below are references into this string and
    // must not outlive it.
    const QString trimmed = text.trimmed();
    // Empty parts are kept so that a value is the item's position in the list: in
    // "C12,frnt,H30,C1,,x9" the empty item has value 4 and "x9" value 5. An empty section thus
    // gets one item with empty text.
    const QVector<QStringRef> parts = trimmed.splitRef(QLatin1Char(','), Qt::KeepEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString item = parts[i].trimmed().toString();
        section.items.push_back({cardioid ? cardioidItemText(item) : item, i});
    }
    return true;
}

// Reads one "speaker" element; null when the speaker is to be dropped.
std::unique_ptr<SpeakerPreset> readSpeaker(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    auto preset = std::make_unique<SpeakerPreset>();
    preset->name = attributes.value(QStringLiteral("name")).toString();
    preset->id = unsignedAttribute(attributes, QStringLiteral("id"));
    preset->revisions.parse(attributes.value(QStringLiteral("rev")).toString());
    preset->mode = intAttribute(attributes, QStringLiteral("mode"), 1);
    preset->origin = SpeakerPreset::FromXml;
    // Any other channel count drops the speaker, but its element is still read to the end.
    bool keep = preset->mode == 1 || preset->mode == 2 || preset->mode == 4;

    int runningIndex = 0;
    while (reader.readNextStartElement()) {
        // Once the speaker is rejected its remaining sections are skipped rather than left unread,
        // so that the next speaker is found where the caller expects it.
        if (!keep || reader.name() != QLatin1String("sec")) {
            reader.skipCurrentElement();
            continue;
        }
        SpeakerSection section;
        if (readSection(reader, section, runningIndex))
            preset->sections.push_back(std::move(section));
        else
            keep = false;
    }
    if (!keep)
        preset.reset();
    return preset;
}

} // namespace

bool QuembraSpeakerPresets::readXml(const QString& text)
{
    QXmlStreamReader reader(text);
    bool found = false;
    QString product;
    QString speaker;
    int library = 0;
    int revision = 0;
    std::vector<SpeakerPresetCategory> categories;

    // The root element may have any name; only its direct children are searched for "presets".
    if (reader.readNextStartElement()) {
        while (reader.readNextStartElement()) {
            // After the first "presets" element any further one is skipped like an unknown
            // element.
            if (found || reader.name() != QLatin1String("presets")) {
                reader.skipCurrentElement();
                continue;
            }
            found = true;
            const QXmlStreamAttributes attributes = reader.attributes();
            product = attributes.value(QStringLiteral("product")).toString();
            speaker = attributes.value(QStringLiteral("speaker")).toString();
            library = intAttribute(attributes, QStringLiteral("vsu"), 0);
            revision = intAttribute(attributes, QStringLiteral("rev"), 0);
            while (reader.readNextStartElement()) {
                if (reader.name() != QLatin1String("cat")) {
                    reader.skipCurrentElement();
                    continue;
                }
                SpeakerPresetCategory category;
                category.name = reader.attributes().value(QStringLiteral("name")).toString();
                while (reader.readNextStartElement()) {
                    if (reader.name() != QLatin1String("speaker")) {
                        reader.skipCurrentElement();
                        continue;
                    }
                    if (auto preset = readSpeaker(reader))
                        category.insert(std::move(preset));
                }
                // A category is kept even when it holds no speakers, so positions in the list
                // match the file.
                categories.push_back(std::move(category));
            }
        }
    }
    // The loops above stop at the end of the root element. Reading on finds errors behind it, such
    // as the second root in "<a></a><b/>". The end is also reported after an error, so this loop
    // ends for broken text too.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        qDebug().noquote().nospace() << "XML Content Error[" << reader.lineNumber() << ':' << reader.columnNumber()
                                     << "]:";
        qDebug().noquote() << reader.errorString();
        return false;
    }
    // Without a "presets" element the members keep their values, so the library number of a new
    // object stays -1.
    if (found) {
        product_ = product;
        speaker_ = speaker;
        libraryNumber_ = library;
        revision_ = revision;
        // Categories are added to those already held, so a second successful read extends the list
        // while the other members are replaced.
        for (auto& category : categories)
            categories_.push_back(std::move(category));
    }
    return true;
}

} // namespace zok
