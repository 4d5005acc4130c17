/*
 * Turns the bytes of a PDF into pages of text runs and paints that tests can query. The page tree
 * is found by searching for object headers, and each page it lists leads to a content stream,
 * which is split into tokens and run through a small graphics state. Texts, paints and matrices
 * are recorded in drawing order. All of this is plain text search, so it expects uncompressed
 * streams, objects of generation 0 and a page tree whose entries are the pages themselves.
 */
#include "results/tests/PdfContentReader.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

namespace zok::testing {

namespace {

using Matrix = std::array<double, 6>;

// m then n: a point goes through m first.
Matrix multiply(const Matrix& m, const Matrix& n)
{
    // Points are row vectors, so the order matters: scaling by 2 and then moving by 10 gives an
    // offset of 10, the other way round it gives 20.
    return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
            m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
            m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

QPointF transformed(const Matrix& m, const QPointF& p)
{
    return {m[0] * p.x() + m[2] * p.y() + m[4], m[1] * p.x() + m[3] * p.y() + m[5]};
}

// The number is set for Number tokens only. A Name keeps its slash, and a String holds the decoded
// bytes without its parentheses.
struct Token
{
    enum Kind { Number, Name, String, Operator, ArrayStart, ArrayEnd } kind;
    QByteArray text;
    double number = 0.0;
};

bool isDelimiter(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '(' || c == ')' || c == '/' || c == '['
        || c == ']' || c == '<' || c == '>';
}

QByteArray readString(const QByteArray& s, int& i)
{
    // Enters with i on the opening parenthesis and leaves it just past the matching one. Balanced
    // inner parentheses belong to the text, and a string that is not closed yields everything up
    // to the end.
    QByteArray out;
    int depth = 1;
    ++i;
    while (i < s.size()) {
        const char c = s.at(i++);
        if (c == '\\' && i < s.size()) {
            const char e = s.at(i++);
            if (e >= '0' && e <= '7') {
                // Up to three octal digits make one byte: \353 is 3 * 64 + 5 * 8 + 3 = 235, or
                // 0xEB.
                int value = e - '0';
                for (int k = 0; k < 2 && i < s.size() && s.at(i) >= '0' && s.at(i) <= '7'; ++k)
                    value = value * 8 + (s.at(i++) - '0');
                out += char(value);
            } else if (e == 'n') {
                out += '\n';
            } else if (e == 'r') {
                out += '\r';
            } else if (e == 't') {
                out += '\t';
            } else {
                // Any other escaped character stands for itself, which covers parentheses and the
                // backslash.
                out += e;
            }
        } else if (c == '(') {
            ++depth;
            out += c;
        } else if (c == ')') {
            if (--depth == 0)
                break;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<Token> tokenize(const QByteArray& s)
{
    std::vector<Token> tokens;
    int i = 0;
    while (i < s.size()) {
        const char c = s.at(i);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else if (c == '(') {
            // readString moves i past the string itself, so there is no step here.
            tokens.push_back({Token::String, readString(s, i)});
        } else if (c == '[') {
            tokens.push_back({Token::ArrayStart, "["});
            ++i;
        } else if (c == ']') {
            tokens.push_back({Token::ArrayEnd, "]"});
            ++i;
        } else {
            // The first character is taken without a test. A slash is a delimiter yet begins a
            // name, and a delimiter without a branch of its own, such as '<', would otherwise keep
            // the loop from advancing.
            int end = i + 1;
            while (end < s.size() && !isDelimiter(s.at(end)))
                ++end;
            const QByteArray word = s.mid(i, end - i);
            i = end;
            bool ok = false;
            const double value = word.toDouble(&ok);
            if (word.startsWith('/'))
                tokens.push_back({Token::Name, word});
            else if (ok)
                tokens.push_back({Token::Number, word, value});
            else
                tokens.push_back({Token::Operator, word});
        }
    }
    return tokens;
}

// What q saves and Q restores. The text matrices are kept outside, because BT resets them.
struct State
{
    Matrix ctm{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    double lineWidth = 1.0;
    std::array<double, 3> stroke{0.0, 0.0, 0.0};
    double fontSize = 0.0;
};

void interpret(PdfPage& page)
{
    std::vector<State> stack;
    State state;
    std::vector<double> operands;
    QByteArray lastString;
    PdfPaint path;
    bool pathOpen = false;
    Matrix textMatrix{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    Matrix lineMatrix = textMatrix;
    // Counts from the last operand, so operand(0) is the one right before the operator. A missing
    // operand reads as 0 instead of running past the list.
    const auto operand = [&](size_t fromEnd) {
        return operands.size() > fromEnd ? operands[operands.size() - 1 - fromEnd] : 0.0;
    };
    for (const Token& token : tokenize(page.content)) {
        if (token.kind == Token::Number) {
            operands.push_back(token.number);
            continue;
        }
        if (token.kind == Token::String) {
            lastString = token.text;
            continue;
        }
        // Names and array brackets are dropped, so for Tf only the size is left among the
        // operands.
        if (token.kind != Token::Operator)
            continue;
        const QByteArray& op = token.text;
        if (op == "q") {
            stack.push_back(state);
        } else if (op == "Q") {
            // A Q without its q is ignored and the state stays as it is.
            if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
        } else if (op == "cm") {
            const Matrix m{operand(5), operand(4), operand(3), operand(2), operand(1), operand(0)};
            // Kept as written in the stream, before it is combined, so a test can read the
            // drawing's scale from the first entry.
            page.concatenations.push_back(m);
            // The new matrix comes first and the current one second, since later coordinates pass
            // through the newest transform before the older ones.
            state.ctm = multiply(m, state.ctm);
        } else if (op == "w") {
            state.lineWidth = operand(0);
        } else if (op == "RG") {
            state.stroke = {operand(2), operand(1), operand(0)};
        } else if (op == "m") {
            // Only the first m after a paint begins a new path. Later ones add subpaths, so one
            // paint can hold a whole grid of lines.
            if (!pathOpen)
                path = PdfPaint();
            pathOpen = true;
            path.subpaths.push_back({QPointF(operand(1), operand(0))});
        } else if (op == "l" || op == "c" || op == "v" || op == "y") {
            // For a curve only the end point is kept, which is the last pair of operands in all
            // three forms. The curve appears in segments() as its chord, and the counter tells
            // that it was one.
            if (!path.subpaths.empty())
                path.subpaths.back().push_back(QPointF(operand(1), operand(0)));
            if (op != "l")
                ++path.curves;
        } else if (op == "S" || op == "B" || op == "f" || op == "F" || op == "b" || op == "s") {
            path.filled = op == "B" || op == "f" || op == "F" || op == "b";
            path.lineWidth = state.lineWidth;
            path.strokeColour = state.stroke;
            // The points stay in user coordinates and the matrix in force at the paint is stored
            // beside them, which is what toPage needs.
            path.matrix = state.ctm;
            page.paints.push_back(path);
            path = PdfPaint();
            pathOpen = false;
        } else if (op == "BT") {
            textMatrix = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
            lineMatrix = textMatrix;
        } else if (op == "Tf") {
            state.fontSize = operand(0);
        } else if (op == "Tm") {
            textMatrix = {operand(5), operand(4), operand(3), operand(2), operand(1), operand(0)};
            lineMatrix = textMatrix;
        } else if (op == "Td") {
            // The move is relative to the start of the current line, not to the end of the last
            // text, so both matrices are set to the result.
            lineMatrix = multiply({1.0, 0.0, 0.0, 1.0, operand(1), operand(0)}, lineMatrix);
            textMatrix = lineMatrix;
        } else if (op == "Tj") {
            // Showing text does not advance the matrix here, so a run's position is where the last
            // Tm or Td put it.
            PdfTextRun run;
            run.bytes = lastString;
            run.fontSize = state.fontSize;
            run.user = QPointF(textMatrix[4], textMatrix[5]);
            run.page = transformed(state.ctm, run.user);
            run.turn = {textMatrix[0], textMatrix[1], textMatrix[2], textMatrix[3]};
            page.texts.push_back(run);
        }
        // Runs after every operator, also those not handled above, so that their numbers cannot be
        // taken for operands of the next one.
        operands.clear();
    }
}

QByteArray objectBody(const QByteArray& file, int number)
{
    // The number must follow a line break or the start of the file, otherwise "2 0 obj" would also
    // be found inside "12 0 obj".
    const QRegularExpression start(QStringLiteral("(^|\\n)%1 0 obj").arg(number));
    // Latin-1 maps each byte to one character, so positions found in the string are valid in the
    // byte array as well.
    const QRegularExpressionMatch match = start.match(QString::fromLatin1(file));
    if (!match.hasMatch())
        return QByteArray();
    const int from = match.capturedEnd();
    const int to = file.indexOf("endobj", from);
    // Without an endobj the body reaches to the end of the file.
    return file.mid(from, to < 0 ? -1 : to - from);
}

QByteArray streamOf(const QByteArray& body)
{
    int from = body.indexOf("stream");
    if (from < 0)
        return QByteArray();
    // Skips the keyword's six letters and then one line break of either kind, which is not part of
    // the data.
    from += 6;
    if (body.mid(from, 2) == "\r\n")
        from += 2;
    else if (body.mid(from, 1) == "\n")
        from += 1;
    // Takes the last occurrence, so the same word inside the data does not end the stream early.
    const int to = body.lastIndexOf("endstream");
    return body.mid(from, to - from);
}

std::vector<double> numbersIn(const QByteArray& text)
{
    // Words that are not numbers are skipped, so a list of references such as "3 0 R 5 0 R"
    // becomes 3, 0, 5, 0.
    std::vector<double> numbers;
    for (const QByteArray& part : text.simplified().split(' ')) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (ok)
            numbers.push_back(value);
    }
    return numbers;
}

} // namespace

QPointF PdfPaint::toPage(const QPointF& user) const
{
    return transformed(matrix, user);
}

std::vector<std::array<QPointF, 2>> PdfPaint::segments() const
{
    // Subpaths are not joined to each other: n points give n - 1 segments, and a single point
    // gives none.
    std::vector<std::array<QPointF, 2>> result;
    for (const std::vector<QPointF>& subpath : subpaths)
        for (size_t i = 1; i < subpath.size(); ++i)
            result.push_back(std::array<QPointF, 2>{subpath[i - 1], subpath[i]});
    return result;
}

std::vector<PdfTextRun> PdfPage::textsEqualTo(const QByteArray& bytes) const
{
    std::vector<PdfTextRun> found;
    for (const PdfTextRun& run : texts)
        if (run.bytes == bytes)
            found.push_back(run);
    return found;
}

const PdfTextRun* PdfPage::firstText(const QByteArray& bytes) const
{
    // The result points into texts and is valid only as long as the page is neither changed nor
    // destroyed.
    for (const PdfTextRun& run : texts)
        if (run.bytes == bytes)
            return &run;
    return nullptr;
}

std::vector<PdfTextRun> PdfPage::textsStartingWith(const QByteArray& prefix) const
{
    std::vector<PdfTextRun> found;
    for (const PdfTextRun& run : texts)
        if (run.bytes.startsWith(prefix))
            found.push_back(run);
    return found;
}

std::vector<PdfPaint> PdfPage::strokesIn(double grey, double width) const
{
    // Compares the red component alone, which suffices for greys, where all three are equal.
    // Whether the paint was also filled is not looked at.
    std::vector<PdfPaint> found;
    for (const PdfPaint& paint : paints)
        if (std::fabs(paint.strokeColour[0] - grey) < 1e-6 && std::fabs(paint.lineWidth - width) < 1e-6)
            found.push_back(paint);
    return found;
}

PdfFile readPdfBytes(const QByteArray& bytes)
{
    PdfFile pdf;
    if (!bytes.startsWith("%PDF-"))
        return pdf;
    QByteArray tree;
    const QRegularExpression objectStart(QStringLiteral("(?:^|\\n)(\\d+) 0 obj"));
    QRegularExpressionMatchIterator objects = objectStart.globalMatch(QString::fromLatin1(bytes));
    // Stops at the first object that is a page tree node.
    while (objects.hasNext() && tree.isEmpty()) {
        const QByteArray body = objectBody(bytes, objects.next().captured(1).toInt());
        if (body.contains("/Type /Pages"))
            tree = body;
    }
    const QRegularExpression kidsList(QStringLiteral("/Kids \\[([^\\]]*)\\]"));
    const QRegularExpression count(QStringLiteral("/Count (\\d+)"));
    const QRegularExpressionMatch declared = count.match(QString::fromLatin1(tree));
    // Returns before read is set, so a file without a usable page tree can be told from one with
    // zero pages.
    if (!declared.hasMatch())
        return pdf;
    pdf.declaredPages = declared.captured(1).toInt();
    const std::vector<double> kids = numbersIn(kidsList.match(QString::fromLatin1(tree)).captured(1).toLatin1());
    // Each reference contributes its object number and its generation, hence the step of two.
    for (size_t k = 0; k < kids.size(); k += 2) {
        const QByteArray pageObject = objectBody(bytes, int(kids[k]));
        PdfPage page;
        const QRegularExpression box(QStringLiteral("/MediaBox \\[([^\\]]*)\\]"));
        const std::vector<double> corners =
            numbersIn(box.match(QString::fromLatin1(pageObject)).captured(1).toLatin1());
        // A box with any other count of numbers is ignored and the page keeps its default one.
        if (corners.size() == 4)
            page.mediaBox = QRectF(QPointF(corners[0], corners[1]), QPointF(corners[2], corners[3]));
        const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
        const QRegularExpressionMatch reference = contents.match(QString::fromLatin1(pageObject));
        if (reference.hasMatch())
            page.content = streamOf(objectBody(bytes, reference.captured(1).toInt()));
        interpret(page);
        pdf.pages.push_back(page);
    }
    pdf.read = true;
    return pdf;
}

PdfFile readPdf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same result as bytes without a PDF header.
    if (!file.open(QIODevice::ReadOnly))
        return PdfFile();
    return readPdfBytes(file.readAll());
}

} // namespace zok::testing
