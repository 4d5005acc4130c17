#include "core/DecompressionStreamReader.h"

#include "core/CheckedXml.h"
#include "zipkit/Archive.h"

DecompressionStreamReader::DecompressionStreamReader(std::shared_ptr<zipkit::Entry> entry)
    : entry(std::move(entry))
{
    if (this->entry)
        stream = this->entry->decompressionStream();
}

DecompressionStreamReader::~DecompressionStreamReader()
{
    closeStream();
}

bool DecompressionStreamReader::open(OpenMode mode)
{
    if (mode != ReadOnly)
        return false;
    if (openMode() == mode)
        return true;
    return stream && QIODevice::open(mode);
}

void DecompressionStreamReader::close()
{
    QIODevice::close();
    closeStream();
}

void DecompressionStreamReader::closeStream()
{
    stream = nullptr;
    if (entry && entry->isDecompressionStreamOpen())
        entry->closeDecompressionStream();
}

qint64 DecompressionStreamReader::readData(char* data, qint64 maxSize)
{
    if (!stream)
        return damaged ? -1 : 0;
    if (stream->good()) {
        stream->read(data, maxSize);
        if (!stream->bad())
            return stream->gcount();
    }
    if (stream->bad()) {
        damaged = true;
        setErrorString(QStringLiteral("The data of the archive entry is damaged."));
    }
    closeStream();
    return damaged ? -1 : 0;
}

qint64 DecompressionStreamReader::writeData(const char*, qint64)
{
    return 0;
}

QByteArray DecompressionStreamReader::readAllFromEntry(std::shared_ptr<zipkit::Entry> entry)
{
    DecompressionStreamReader reader(std::move(entry));
    if (!reader.open(ReadOnly))
        return {};
    const QByteArray data = reader.readAll();
    return reader.damaged ? QByteArray() : data;
}

std::optional<QByteArray> DecompressionStreamReader::readEntryUpTo(std::shared_ptr<zipkit::Entry> entry,
                                                                 qint64 limit)
{
    DecompressionStreamReader reader(std::move(entry));
    if (!reader.open(ReadOnly))
        return std::nullopt;
    QByteArray bytes;
    char block[16384];
    qint64 count = 0;
    while ((count = reader.read(block, sizeof block)) > 0) {
        if (bytes.size() + count > limit)
            return std::nullopt;
        bytes.append(block, int(count));
    }
    if (count < 0 || reader.damaged)
        return std::nullopt;
    return bytes;
}

QDomDocument DecompressionStreamReader::readXmlFromEntry(std::shared_ptr<zipkit::Entry> entry, QString* errorMessage,
                                                         int* errorLine, int* errorColumn)
{
    const auto fail = [&](const QString& message) {
        if (errorMessage)
            *errorMessage = message;
        if (errorLine)
            *errorLine = 0;
        if (errorColumn)
            *errorColumn = 0;
        return QDomDocument();
    };
    if (!entry)
        return fail(QStringLiteral("There is no archive entry."));
    DecompressionStreamReader reader(std::move(entry));
    if (!reader.open(ReadOnly))
        return fail(QStringLiteral("The archive entry cannot be opened."));
    const QByteArray bytes = reader.readAll();
    // A document cut short can still parse, so damage counts before the parser's verdict.
    if (reader.damaged)
        return fail(reader.errorString());
    QDomDocument document;
    zok::XmlTextError error;
    if (zok::parseCheckedDom(bytes, document, &error))
        return document;
    fail(error.message);
    if (errorLine)
        *errorLine = error.line;
    if (errorColumn)
        *errorColumn = error.column;
    return QDomDocument();
}
