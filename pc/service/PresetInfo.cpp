/*
 * Keeps a preset slot as a folder with an XML record and a project copy, and answers from them
 * which arrays and modules the preset concerns. save() writes the record and then the copy, and
 * load() fills the fields again. model() supplies the document, either the live one or the copy
 * parsed on first use. presetArrays() filters its arrays by the recalled ids, and deviceCrcs()
 * narrows the stored modules to those arrays. For a stored slot load() must come before these,
 * since they depend on the file name and ids it reads.
 */
#include "service/PresetInfo.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "model/AbstractLineArray.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "service/PresetArrays.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QSet>
#include <QXmlStreamWriter>

namespace zok {

namespace {

const char* const xmlFileName = "preset.xml";
const char* const untitledProjectName = "Untitled.zoksonoplexis";

// A missing attribute, text that is no number, a negative number and one too large for 32 bits all
// read as 0; "4294967296" is the first that is too large.
quint32 unsignedOf(const QXmlStreamAttributes& attributes, const char* name)
{
    bool ok = false;
    const quint32 value = attributes.value(QLatin1String(name)).toUInt(&ok);
    return ok ? value : 0;
}

// The element's text with that of its children, as far as the text is readable.
QString textOf(QXmlStreamReader& reader)
{
    return reader.readElementText(QXmlStreamReader::IncludeChildElements);
}

void readDevices(QXmlStreamReader& reader, QList<PresetDevice>& devices)
{
    // The list is replaced as soon as the element is met, so of two such elements the later one
    // counts. The children are taken as entries whatever their tag is.
    devices.clear();
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes attributes = reader.attributes();
        PresetDevice device;
        device.id = attributes.value(QLatin1String("id")).toString();
        device.crc = unsignedOf(attributes, "crc");
        device.channelId = unsignedOf(attributes, "channelId");
        device.sourceId = attributes.value(QLatin1String("sourceId")).toString();
        device.sourceChannelId = unsignedOf(attributes, "sourceChannelId");
        devices.append(device);
        // Moves to the end of this entry. Without it the next readNextStartElement() would descend
        // into the entry's children instead of going on to its sibling.
        reader.skipCurrentElement();
    }
}

void readRecalled(QXmlStreamReader& reader, std::set<qint64>& recalled)
{
    recalled.clear();
    while (reader.readNextStartElement()) {
        bool ok = false;
        const qint64 id = reader.attributes().value(QLatin1String("id")).toLongLong(&ok);
        // An unreadable id is kept as 0 rather than dropped, so the set is not empty afterwards
        // and deviceCrcs() still filters by array.
        recalled.insert(ok ? id : 0);
        reader.skipCurrentElement();
    }
}

} // namespace

PresetInfo::PresetInfo(int index) : index(index) {}

PresetInfo::~PresetInfo()
{
    // The record owns the document it loaded itself; liveModel is borrowed and stays.
    delete loadedModel;
}

PresetInfo& PresetInfo::operator=(const PresetInfo& other)
{
    if (this == &other)
        return *this;
    index = other.index;
    name = other.name;
    description = other.description;
    projectFileName = other.projectFileName;
    liveModel = other.liveModel;
    devices = other.devices;
    recalled = other.recalled;
    // The loaded document belonged to the former slot and file name. Dropping it makes model()
    // read again from the folder that the new index names.
    delete loadedModel;
    loadedModel = nullptr;
    return *this;
}

QString PresetInfo::folderPath() const
{
    const QString settings = fromJuceString(settingsDirectory().getFullPathName());
    return QDir::toNativeSeparators(settings + QLatin1Char('/') + QStringLiteral("presets") + QLatin1Char('/')
                                    + QStringLiteral("preset_") + QString::number(index));
}

QString PresetInfo::xmlPath() const
{
    return folderPath() + QDir::separator() + QLatin1String(xmlFileName);
}

// Separators of either platform, a drive ("C:x" is relative to that drive's folder),
// the folder names "." and ".." and a NUL would each lead elsewhere.
bool PresetInfo::isPlainFileName(const QString& name)
{
    const bool drive = name.size() >= 2 && name.at(1) == QLatin1Char(':');
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !drive
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString PresetInfo::projectFilePath() const
{
    // The fallback name is applied here, for writing and reading alike, so a record with an empty
    // file name finds its copy again.
    const QString file = projectFileName.isEmpty() ? QLatin1String(untitledProjectName) : projectFileName;
    if (!isPlainFileName(file))
        return QString();
    return folderPath() + QDir::separator() + file;
}

bool PresetInfo::exists() const
{
    return QFileInfo(folderPath()).isDir() && QFileInfo::exists(xmlPath());
}

void PresetInfo::clearFolder() const
{
    // Every file, with or without a suffix; folders a user put there stay.
    QDir folder(folderPath());
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(file);
}

QByteArray PresetInfo::xmlText() const
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartElement(QStringLiteral("preset"));
    // readXml() does not read this id back; the folder a record lies in decides its slot.
    writer.writeAttribute(QStringLiteral("id"), QString::number(unsigned(index)));
    writer.writeTextElement(QStringLiteral("name"), name);
    writer.writeTextElement(QStringLiteral("description"), description);
    writer.writeTextElement(QStringLiteral("sonoplexis_file"), projectFileName);
    writer.writeStartElement(QStringLiteral("devices"));
    for (const PresetDevice& device : devices) {
        // Attributes written after writeEmptyElement() still belong to that element, until the
        // next element is started or closed.
        writer.writeEmptyElement(QStringLiteral("device"));
        writer.writeAttribute(QStringLiteral("id"), device.id);
        writer.writeAttribute(QStringLiteral("crc"), QString::number(device.crc));
        writer.writeAttribute(QStringLiteral("channelId"), QString::number(device.channelId));
        writer.writeAttribute(QStringLiteral("sourceId"), device.sourceId);
        writer.writeAttribute(QStringLiteral("sourceChannelId"), QString::number(device.sourceChannelId));
    }
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("recalled"));
    // The set yields its ids in ascending order and without duplicates, so equal records give
    // equal bytes.
    for (qint64 id : recalled) {
        writer.writeEmptyElement(QStringLiteral("array"));
        writer.writeAttribute(QStringLiteral("id"), QString::number(id));
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    // Without a declaration the writer still begins with the line end that would
    // follow it.
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    return bytes;
}

// A streaming pass: a user may edit or exchange the file, so whatever comes before
// a fault is taken, and no nesting depth makes the reader recurse.
bool PresetInfo::readXml(QIODevice& source)
{
    QXmlStreamReader reader(&source);
    // Only the document element counts; a comment or declaration ahead of it is no
    // preset.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument)
            continue;
        if (token != QXmlStreamReader::StartElement)
            return false;
        break;
    }
    // Input that ends before an element was found leaves the loop without a start element and is
    // refused here.
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return false;
    // Has to be taken before the loop, because name() changes with each step of the reader. With
    // another root the fields are still filled, but the result is false.
    const bool isPreset = reader.name() == QLatin1String("preset");
    // Fields whose element is absent keep their former value. In a file cut off after the name,
    // for example, the name is taken, the later fields stay as they were and the result is false.
    while (reader.readNextStartElement()) {
        // The reference points into the reader's own storage and holds until the next read, so
        // each comparison is made before a branch moves the reader on.
        const QStringRef tag = reader.name();
        if (tag == QLatin1String("name"))
            name = textOf(reader);
        else if (tag == QLatin1String("description"))
            description = textOf(reader);
        else if (tag == QLatin1String("sonoplexis_file"))
            projectFileName = textOf(reader);
        else if (tag == QLatin1String("devices"))
            readDevices(reader, devices);
        else if (tag == QLatin1String("recalled"))
            readRecalled(reader, recalled);
        else
            reader.skipCurrentElement();
    }
    return isPreset && !reader.hasError();
}

bool PresetInfo::load()
{
    if (!exists())
        return false;
    QFile file(xmlPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return readXml(file);
}

bool PresetInfo::save(bool keepFolder)
{
    if (!keepFolder) {
        if (QFileInfo(folderPath()).isDir())
            clearFolder();
        else
            QDir().mkpath(folderPath());
    }
    // QSaveFile writes to a temporary file and replaces the target on commit. With keepFolder a
    // failed write therefore leaves the previous record in place.
    QSaveFile file(xmlPath());
    bool written = file.open(QIODevice::WriteOnly) && file.write(xmlText()) >= 0 && file.commit();
    if (!keepFolder && liveModel)
        written = writeProjectFile() && written;
    return written;
}

// Needs a liveModel, which save() checks before the call. A stored name such as "../x" gives an
// empty path, and nothing is written.
bool PresetInfo::writeProjectFile() const
{
    const QString path = projectFilePath();
    if (path.isEmpty())
        return false;
    std::unique_ptr<juce::XmlElement> document = createDocumentElement();
    // addChildElement() takes ownership of the element, hence the release().
    document->addChildElement(liveModel->toXml().release());
    return writeDocumentFile(*document, juce::File(toJuceString(path)));
}

// The caller does not own the result. A loaded document lives until the record is assigned to or
// destroyed. A failed read is not remembered, so the next call tries the file again.
Model* PresetInfo::model()
{
    if (liveModel)
        return liveModel;
    if (loadedModel)
        return loadedModel;
    const QString path = projectFilePath();
    if (path.isEmpty())
        return nullptr;
    std::unique_ptr<juce::XmlElement> root = parseDocumentFile(juce::File(toJuceString(path)));
    if (!root)
        return nullptr;
    auto document = std::make_unique<Model>();
    LoadErrors errors;
    // The copy names the arrays of its time; its processors are no business here.
    errors.add(LoadErrors::SkipProcessors, QString());
    if (!DocumentReader(document.get()).readDocument(*root, errors))
        return nullptr;
    // The member is set only after the whole document was read; on a failure above, the unique_ptr
    // frees the partial model.
    loadedModel = document.release();
    return loadedModel;
}

std::vector<AbstractLineArray*> PresetInfo::presetArrays()
{
    std::vector<AbstractLineArray*> arrays;
    Model* document = model();
    if (!document)
        return arrays;
    // The ids are compared differently by origin: arrays of the copy from disk are asked for
    // getId(true), those of the live document for getId(false).
    const bool stored = document != liveModel;
    // The result keeps the order of the candidates. Recalled ids that no array has are passed
    // over.
    for (AbstractLineArray* array : presetCandidateArrays(document))
        if (recalled.count(array->getId(stored)) != 0)
            arrays.push_back(array);
    return arrays;
}

// With modules "a" (CRC 5) and "b" (CRC 7) and one recalled array that binds only "a", the result
// is {a: 5}. With no recalled ids it holds both. If there are recalled ids but the document does
// not read, no names are gathered and the map is empty.
QMap<QString, quint32> PresetInfo::deviceCrcs()
{
    QSet<QString> names;
    for (AbstractLineArray* array : presetArrays())
        for (const NetworkDanteDevice* binding : arrayDeviceBindings(array))
            names.insert(QString::fromLatin1(binding->id().data(), int(binding->id().size())));
    QMap<QString, quint32> crcs;
    for (const PresetDevice& device : devices)
        if (recalled.empty() || names.contains(device.id))
            crcs.insert(device.id, device.crc);
    return crcs;
}

} // namespace zok
