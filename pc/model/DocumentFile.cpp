#include "model/DocumentFile.h"

#include "core/CheckedXml.h"
#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "model/LoadErrors.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSaveFile>

#include <limits>

namespace zok {

const char* const projectSuffix = ".zoksonoplexis";
const char* const legacyProjectSuffix = ".qmr";
const char* const backupSuffix = ".zokbak";
const char* const arrayPresetSuffix = ".zokarray";
const char* const venuePresetSuffix = ".zokvenue";
const char* const processorPresetSuffix = ".zokprocessor";

namespace {

juce::String fourPartVersion()
{
    std::vector<unsigned> parts = parseVersionNumbers(QCoreApplication::applicationVersion());
    parts.resize(4, 0);
    juce::StringArray texts;
    for (unsigned part : parts)
        texts.add(juce::String(part));
    return texts.joinIntoString(".");
}

const char* const commentTag = "comment";

// The parser skips blanks that stand before a tag, so a comment of nothing but
// blanks would read back empty; written as character references, they read back.
// The writer puts every other character a text may hold as a reference already, and
// writes an element without content as "<comment/>", so these runs are comments of
// blanks only.
void writeBlankCommentsAsReferences(QByteArray& text)
{
    static const QRegularExpression blankComment(QStringLiteral("<%1>([ \n]+)</%1>").arg(commentTag));
    if (!text.contains(QByteArray("<") + commentTag + ">"))
        return;
    const QString written = QString::fromUtf8(text);
    QString result;
    int copied = 0;
    for (auto matches = blankComment.globalMatch(written); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        result += written.midRef(copied, match.capturedStart(1) - copied);
        for (const QChar blank : match.capturedRef(1))
            result += QStringLiteral("&#%1;").arg(blank.unicode());
        copied = match.capturedEnd(1);
    }
    if (copied == 0)
        return;
    result += written.midRef(copied);
    text = result.toUtf8();
}

// The parser keeps blank texts, so that a comment of blanks reads back; elsewhere
// they are the indentation between elements and go, as the parser would drop them.
void dropIndentation(juce::XmlElement& element)
{
    if (element.hasTagName(commentTag))
        return;
    std::vector<juce::XmlElement*> blanks;
    bool onlyBlankTexts = true;
    for (auto* child : element.getChildIterator()) {
        if (!child->isTextElement())
            dropIndentation(*child);
        else if (child->getText().containsNonWhitespaceChars())
            onlyBlankTexts = false;
        else
            blanks.push_back(child);
    }
    if (onlyBlankTexts) {
        element.deleteAllTextElements();
        return;
    }
    for (auto* blank : blanks)
        element.removeChildElement(blank, true);
}

} // namespace

std::unique_ptr<juce::XmlElement> createDocumentElement()
{
    auto document = std::make_unique<juce::XmlElement>("document");
    document->setAttribute("docversion", "2");
    document->setAttribute("appversion", fourPartVersion());
    return document;
}

std::unique_ptr<juce::XmlElement> parseDocumentText(const QByteArray& bytes)
{
    const char* text = bytes.constData();
    size_t size = size_t(bytes.size());
    if (!isParsableXmlText(bytes, maxDocumentDepth))
        return nullptr;
    constexpr size_t byteOrderMarkSize = 3;
    if (size >= byteOrderMarkSize && juce::CharPointer_UTF8::isByteOrderMark(text)) {
        text += byteOrderMarkSize;
        size -= byteOrderMarkSize;
    }
    juce::XmlDocument parser(juce::String::fromUTF8(text, int(size)));
    parser.setEmptyTextElementsIgnored(false);
    auto root = parser.getDocumentElement();
    if (root)
        dropIndentation(*root);
    return root;
}

std::unique_ptr<juce::XmlElement> parseDocumentFile(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.existsAsFile() || !file.loadFileAsData(data))
        return nullptr;
    if (data.getSize() > size_t(std::numeric_limits<int>::max()))
        return nullptr;
    return parseDocumentText(QByteArray::fromRawData(static_cast<const char*>(data.getData()), int(data.getSize())));
}

std::unique_ptr<juce::XmlElement> parseDocumentFile(const juce::File& file, LoadErrors& errors)
{
    auto root = parseDocumentFile(file);
    if (!root)
        errors.add(LoadErrors::NotADocument, notADocumentDetail);
    return root;
}

namespace {

// The written text gathered in a byte array, which grows by a share of its size: a
// memory stream grows by at most a megabyte at a time and so copies a long document
// over and over while it is written.
class ByteArrayOutput : public juce::OutputStream
{
public:
    explicit ByteArrayOutput(QByteArray& bytes)
        : bytes_(bytes)
    {
    }

    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return bytes_.size(); }

    bool write(const void* data, size_t count) override
    {
        if (count > size_t(std::numeric_limits<int>::max() - bytes_.size()))
            return false;
        bytes_.append(static_cast<const char*>(data), int(count));
        return true;
    }

private:
    QByteArray& bytes_;
};

// Each carriage return as a character reference and each line feed as CR LF, in one
// pass over the text.
QByteArray withFileLineBreaks(const QByteArray& text)
{
    QByteArray result;
    result.reserve(text.size() + text.count('\n') + 4 * text.count('\r'));
    const char* const end = text.constData() + text.size();
    const char* copied = text.constData();
    for (const char* at = copied; at != end; ++at) {
        if (*at != '\r' && *at != '\n')
            continue;
        result.append(copied, int(at - copied));
        result.append(*at == '\r' ? "&#13;" : "\r\n");
        copied = at + 1;
    }
    result.append(copied, int(end - copied));
    return result;
}

} // namespace

QByteArray documentText(const juce::XmlElement& document)
{
    // The writer puts the carriage returns of a text as they are, and every parser
    // reads them as line feeds. So line breaks are written as line feeds first; each
    // carriage return then belongs to a text and becomes a character reference, and
    // the line breaks become CR LF again, which reads back as a line feed.
    QByteArray text;
    ByteArrayOutput written(text);
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    document.writeTo(written, format);
    writeBlankCommentsAsReferences(text);
    return withFileLineBreaks(text);
}

bool writeDocumentFile(const juce::XmlElement& document, const juce::File& file)
{
    const QByteArray text = documentText(document);
    // JUCE's own file writer takes a write that goes through only in part, as on a
    // full disk, for success and renames the cut-off file over the old project.
    // QSaveFile fails the save instead and discards its temporary file unless every
    // byte reached it.
    QSaveFile out(fromJuceString(file.getFullPathName()));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(text) != text.size() || !out.flush())
        return false;
    return out.commit();
}

} // namespace zok
