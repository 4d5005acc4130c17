// Makes the user guide that the program's Help command opens: a PDF laid out from the
// guide's text in docs/, at build time. The text is a small part of Markdown: one
// "# " title, a "Revised YYYY-MM-DD." line (the guide's date, which also goes into its
// XMP metadata, where the program's updates compare guides by it), "## " sections,
// "### " subsections, paragraphs, and "- " list items; `code` and **bold** marks and
// [text](link) links are shown as their plain text. Usage:
//
//     userguide SOURCE.md TARGET.pdf
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextCodec>

#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Goes into the document's title entry, the XMP packet and each page's footer. It is put into the
// XML unescaped, so it must hold no "&" or "<". The heading on the first page comes from the
// source's "# " line instead, and the two are not compared.
const char* const guideTitle = "Sonoplexis user guide";
// The guide's fonts are the PDF's standard ones, so every viewer has them.
const char* const bodyFontName = "Helvetica";
const char* const boldFontName = "Helvetica-Bold";
// This and textCodecName name one character set, once for the PDF and once for Qt. encoded() makes
// bytes by the codec and the fonts read them by this encoding, so the two must change together.
const char* const fontEncoding = "WinAnsiEncoding";
const char* const textCodecName = "Windows-1252";
// Already a Windows-1252 byte, so it goes to show() without passing through encoded().
const char bulletCharacter = '\x95';

// A4 portrait, in points.
constexpr float pageWidth = 595.276f;
constexpr float pageMargin = 64.0f;
// 595.276 - 2 * 64 = 467.276 points; a list item, indented by 16, wraps at 451.276.
constexpr float textWidth = pageWidth - 2.0f * pageMargin;
// Lies below the bottom margin of 64, where write() sets no baseline, so body text and footer stay
// apart.
constexpr float footerBaseline = 36.0f;
constexpr float footerSize = 8.0f;
constexpr float bodySize = 10.5f;
constexpr float bodyLeading = 14.5f;
constexpr float paragraphGap = 6.0f;
constexpr float itemGap = 3.0f;
constexpr float itemIndent = 16.0f;
constexpr float bulletIndent = 4.0f;

enum class BlockKind { Title, Section, Subsection, Paragraph, Item };

// While readBlocks() is collecting lines the text still has its marks; the blocks it returns hold
// plain text with single spaces.
struct Block
{
    BlockKind kind;
    QString text;
};

// Sizes and gaps are in points. The gap before is dropped when the block opens a new page; the gap
// after is taken from the room left on the page.
struct Style
{
    bool bold;
    float size;
    float leading;
    float gapBefore;
    float gapAfter;
};

Style styleOf(BlockKind kind)
{
    switch (kind) {
    case BlockKind::Title:
        return {true, 22.0f, 28.0f, 0.0f, 4.0f};
    case BlockKind::Section:
        return {true, 14.0f, 18.0f, 12.0f, 4.0f};
    case BlockKind::Subsection:
        return {true, 11.5f, 15.0f, 8.0f, 2.0f};
    case BlockKind::Item:
        return {false, bodySize, bodyLeading, 0.0f, itemGap};
    case BlockKind::Paragraph:
        break;
    }
    return {false, bodySize, bodyLeading, 0.0f, paragraphGap};
}

bool isHeading(BlockKind kind)
{
    return kind == BlockKind::Title || kind == BlockKind::Section || kind == BlockKind::Subsection;
}

// Errors in the text and in the library end here and are caught in main(). Being noreturn, it lets
// revisionDate() end in a call to it without a return value.
[[noreturn]] void fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

// "See [the **setup**](setup.md)" becomes "See the setup": the link leaves its text, then the
// marks go. Backticks and double asterisks are removed wherever they stand, paired or not.
QString plainText(QString text)
{
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\([^)]*\\)"));
    text.replace(link, QStringLiteral("\\1"));
    text.remove(QStringLiteral("**"));
    text.remove(QLatin1Char('`'));
    return text.simplified();
}

std::vector<Block> readBlocks(const QString& source)
{
    std::vector<Block> blocks;
    // True while a plain line would continue the last block; an empty line or a heading ends that.
    bool open = false;
    int number = 0;
    for (const QString& raw : source.split(QLatin1Char('\n'))) {
        ++number;
        // Indentation is dropped too, so an indented "- " line becomes an item of the same level
        // as the others.
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            open = false;
            continue;
        }
        // The space belongs to the mark: "### x" starts with neither "## " nor "# ", so the order
        // of the entries does not matter, and "-5 dB" starts no item.
        const struct
        {
            const char* mark;
            BlockKind kind;
        } starts[] = {{"### ", BlockKind::Subsection}, {"## ", BlockKind::Section}, {"# ", BlockKind::Title},
                      {"- ", BlockKind::Item}};
        bool started = false;
        for (const auto& start : starts) {
            if (!line.startsWith(QLatin1String(start.mark)))
                continue;
            if (start.kind == BlockKind::Title && !blocks.empty())
                fail(QStringLiteral("line %1: the title must come first and only once").arg(number));
            blocks.push_back({start.kind, line.mid(int(qstrlen(start.mark)))});
            // Text right below a heading becomes a paragraph of its own, while text below an
            // item's first line is joined to the item.
            open = !isHeading(start.kind);
            started = true;
            break;
        }
        if (started)
            continue;
        // Reached by "#### x" and "#x" alike, also in the middle of a paragraph, so no line of
        // running text may start with "#".
        if (line.startsWith(QLatin1Char('#')))
            fail(QStringLiteral("line %1: only \"#\", \"##\" and \"###\" headings are known").arg(number));
        if (open)
            blocks.back().text += QLatin1Char(' ') + line;
        else
            blocks.push_back({BlockKind::Paragraph, line});
        open = true;
    }
    if (blocks.empty() || blocks.front().kind != BlockKind::Title)
        fail(QStringLiteral("the guide has no \"# \" title"));
    // Marks are removed only after the lines are joined, so a link or bold text that runs over two
    // source lines is still recognised.
    for (Block& block : blocks)
        block.text = plainText(block.text);
    return blocks;
}

// The date of the "Revised YYYY-MM-DD." paragraph; the guide must have one.
QDate revisionDate(const std::vector<Block>& blocks)
{
    // Must match the whole paragraph: text on the next line without an empty line between would be
    // joined to it and spoil the match. The first match counts.
    static const QRegularExpression revised(QStringLiteral("^Revised (\\d{4}-\\d{2}-\\d{2})\\.$"));
    for (const Block& block : blocks) {
        const QRegularExpressionMatch match = revised.match(block.text);
        if (block.kind != BlockKind::Paragraph || !match.hasMatch())
            continue;
        const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
        // The pattern checks digits only; a month 13 gets past it and is caught here.
        if (!date.isValid())
            fail(QStringLiteral("\"%1\" is not a date").arg(match.captured(1)));
        return date;
    }
    fail(QStringLiteral("the guide has no \"Revised YYYY-MM-DD.\" line"));
}

// The library calls back from C code, which no exception may cross: the first error
// is kept and looked at after each step.
struct LibraryError
{
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;

    // The error is never cleared, so once one is recorded each later check throws as well.
    void check() const
    {
        if (error != HPDF_OK)
            fail(QStringLiteral("the PDF library failed (error 0x%1, detail %2)")
                     .arg(error, 4, 16, QLatin1Char('0'))
                     .arg(detail));
    }
};

// Runs inside library calls, so it only stores. Later errors are ignored so that they cannot hide
// the first.
void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* data)
{
    auto* kept = static_cast<LibraryError*>(data);
    if (kept->error == HPDF_OK)
        *kept = {error, detail};
}

// Lays blocks out from top to bottom: construct, write(), then save(). Drawing calls do not test
// their results; errors gather in libraryError and surface at the check that ends each step. It
// owns the document, hence no copies.
class GuideWriter
{
public:
    explicit GuideWriter(const QDate& revised)
        : document(HPDF_New(recordError, &libraryError)), codec(QTextCodec::codecForName(textCodecName))
    {
        if (!document || !codec)
            fail(QStringLiteral("the PDF library or the text codec is missing"));
        body = HPDF_GetFont(document, bodyFontName, fontEncoding);
        bold = HPDF_GetFont(document, boldFontName, fontEncoding);
        describe(revised);
        libraryError.check();
    }
    ~GuideWriter() { HPDF_Free(document); }
    GuideWriter(const GuideWriter&) = delete;
    GuideWriter& operator=(const GuideWriter&) = delete;

    void write(const std::vector<Block>& blocks)
    {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Block& block = blocks[i];
            const Style style = styleOf(block.kind);
            const bool item = block.kind == BlockKind::Item;
            const float indent = item ? itemIndent : 0.0f;
            const std::vector<QByteArray> lines = wrap(block.text, style, textWidth - indent);
            // A heading goes on the page of the first two lines below it, and a
            // paragraph leaves no single line behind.
            const float kept = isHeading(block.kind) && i + 1 < blocks.size()
                                   ? style.leading * float(lines.size()) + 2.0f * bodyLeading
                                   : style.leading * float(std::min<std::size_t>(lines.size(), 2));
            // A list ends with the gap of a paragraph.
            const bool listEnds = i > 0 && blocks[i - 1].kind == BlockKind::Item && !item;
            // An item has already left a gap of 3, so 6 - 3 = 3 more gives a paragraph's 6. Before
            // a section this makes 12 + 3 = 15.
            const float gap = style.gapBefore + (listEnds ? paragraphGap - itemGap : 0.0f);
            // A paragraph of two or more lines needs 2 * 14.5 = 29 points, so with no gap it
            // starts on this page only if y is at least 64 + 29 = 93. The null page makes the
            // first block open the first page.
            if (!page || y - gap - kept < pageMargin)
                newPage();
            else
                y -= gap;
            for (std::size_t n = 0; n < lines.size(); ++n) {
                // Tested for each line, since only the block's start was checked above and a long
                // block may run over several pages.
                if (y - style.leading < pageMargin)
                    newPage();
                // Moved down before drawing, so y is the baseline of the last line drawn.
                y -= style.leading;
                // Only the first line gets the bullet, at x = 68; all lines of the item start at x
                // = 80.
                if (item && n == 0)
                    show(QByteArray(1, bulletCharacter), style, pageMargin + bulletIndent, y);
                show(lines[n], style, pageMargin + indent, y);
            }
            y -= style.gapAfter;
        }
        libraryError.check();
    }

    void save(const QString& target)
    {
        HPDF_SaveToFile(document, QFile::encodeName(target).constData());
        libraryError.check();
    }

private:
    // The title, the dates and the XMP packet, whose ModifyDate the program reads.
    void describe(const QDate& revised)
    {
        HPDF_SetInfoAttr(document, HPDF_INFO_TITLE, guideTitle);
        // The time fields stay zero, which with 'Z' means midnight UTC, the same instant as the
        // stamp in the XMP packet. The date is the text's, not the clock's, so rebuilding an
        // unchanged guide keeps it.
        HPDF_Date date{};
        date.year = revised.year();
        date.month = revised.month();
        date.day = revised.day();
        date.ind = 'Z';
        HPDF_SetInfoDateAttr(document, HPDF_INFO_CREATION_DATE, date);
        HPDF_SetInfoDateAttr(document, HPDF_INFO_MOD_DATE, date);

        const QByteArray stamp = revised.toString(Qt::ISODate).toLatin1() + "T00:00:00Z";
        const QByteArray packet =
            "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
            " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
            "   <xmp:CreateDate>" + stamp + "</xmp:CreateDate>\n"
            "   <xmp:ModifyDate>" + stamp + "</xmp:ModifyDate>\n"
            "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + QByteArray(guideTitle)
            + "</rdf:li></rdf:Alt></dc:title>\n"
              "  </rdf:Description>\n"
              " </rdf:RDF>\n"
              "</x:xmpmeta>\n"
              "<?xpacket end=\"r\"?>\n";
        // The library has no call for document metadata: the stream is made with its
        // object calls and hung on the catalogue, uncompressed as XMP readers expect.
        HPDF_Dict metadata = HPDF_DictStream_New(document->mmgr, document->xref);
        // PDF readers recognise an XMP stream by this type and subtype, and find it through the
        // catalogue's Metadata entry.
        HPDF_Dict_AddName(metadata, "Type", "Metadata");
        HPDF_Dict_AddName(metadata, "Subtype", "XML");
        HPDF_Stream_WriteStr(metadata->stream, packet.constData());
        HPDF_Dict_Add(document->catalog, "Metadata", metadata);
    }

    // The library gives widths in thousandths of the font size: 5000 units at 10.5 points are 52.5
    // points. The text must already be encoded.
    float measure(const QByteArray& text, const Style& style) const
    {
        const HPDF_TextWidth width = HPDF_Font_TextWidth(
            style.bold ? bold : body, reinterpret_cast<const HPDF_BYTE*>(text.constData()), HPDF_UINT(text.size()));
        return float(width.width) * style.size / 1000.0f;
    }

    QByteArray encoded(const QString& text) const
    {
        // Without this test the codec would silently put a substitute in place of the character.
        if (!codec->canEncode(text))
            fail(QStringLiteral("\"%1\" holds a character the guide's fonts cannot show").arg(text));
        return codec->fromUnicode(text);
    }

    // The words in lines no wider than the width; a longer word stands alone.
    std::vector<QByteArray> wrap(const QString& text, const Style& style, float width) const
    {
        std::vector<QByteArray> lines;
        QByteArray line;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QByteArray next = line.isEmpty() ? encoded(word) : line + ' ' + encoded(word);
            // The test for an empty line lets a word wider than the column through, so no empty
            // line is produced and the loop always moves on.
            if (!line.isEmpty() && measure(next, style) > width) {
                lines.push_back(line);
                line = encoded(word);
            } else {
                line = next;
            }
        }
        // The loop stores a line only when the next word overflows it, so the last one is still
        // pending. Text without words gives no lines at all.
        if (!line.isEmpty())
            lines.push_back(line);
        return lines;
    }

    void show(const QByteArray& text, const Style& style, float x, float baseline)
    {
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, style.bold ? bold : body, style.size);
        HPDF_Page_TextOut(page, x, baseline, text.constData());
        HPDF_Page_EndText(page);
    }

    // Draws the footer at once and leaves y at the top margin, so the caller can go straight on
    // with a line. pageWidth must match the A4 size set here, as the page number is placed by it.
    void newPage()
    {
        page = HPDF_AddPage(document);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        ++pages;
        y = HPDF_Page_GetHeight(page) - pageMargin;
        const Style footer{false, footerSize, footerSize, 0.0f, 0.0f};
        show(guideTitle, footer, pageMargin, footerBaseline);
        const QByteArray number = QByteArray::number(pages);
        // Right-aligned: the number's measured width is taken off the right margin's position.
        show(number, footer, pageWidth - pageMargin - measure(number, footer), footerBaseline);
    }

    // Must stay declared before document: members are initialised in this order, and HPDF_New may
    // already report an error into it.
    LibraryError libraryError;
    HPDF_Doc document;
    // Belongs to Qt and is not deleted here.
    QTextCodec* codec;
    HPDF_Font body = nullptr;
    HPDF_Font bold = nullptr;
    HPDF_Page page = nullptr;
    int pages = 0;
    // Counted in points from the bottom edge of the page, so it shrinks as text is added.
    float y = 0.0f;
};

} // namespace

// Exits with 2 for wrong arguments, 1 when the guide could not be made and 0 on success.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: userguide SOURCE.md TARGET.pdf\n");
        return 2;
    }
    const QString source = arguments[1];
    const QString target = arguments[2];
    try {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(source));
        const std::vector<Block> blocks = readBlocks(QString::fromUtf8(file.readAll()));
        // Text and date are checked before the writer exists, so a faulty guide fails before any
        // PDF work starts.
        GuideWriter writer(revisionDate(blocks));
        writer.write(blocks);
        writer.save(target);
    } catch (const std::exception& error) {
        // Leaves no partly written guide behind. It also removes one from an earlier run, even
        // when only the source could not be read.
        QFile::remove(target);
        std::fprintf(stderr, "userguide: %s: %s\n", qPrintable(source), error.what());
        return 1;
    }
    return 0;
}
