// The formula language of the formula curve: preprocessing, tokens and grammar.

#include "engine/Formula.h"

#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/erase.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// The comma counts as an operator, which lets ParsePrimary test for it with CurrentIs between
// arguments.
const char* const operatorCharacters = "+-*/^,";
// "%" and "=" end a word or number but are no operators, so each becomes an unknown character and
// Tokenize rejects the formula.
const char* const wordDelimiters = " +-/*%^=(),\t\r";

bool IsOneOf(char c, const char* set)
{
    // strchr also finds the terminator of the set, so a null character would otherwise count as a
    // member of every set.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

bool IsLetter(char c)
{
    // The cast is needed because a negative char is outside the range that isalpha and isdigit
    // accept.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The longest leading part that reads as a decimal number, in any locale.
double LeadingNumber(const std::string& text)
{
    // The zero stands when no number can be read, as for a lone ".". Trailing characters are
    // ignored: "1.5.2" reads as 1.5 and "2E" as 2.
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return value;
}

// Opens the parameter fields: a "}" closes the earliest "{" before it that is
// still open, and both go; a "}" with no open "{" before it stays. One pass, as a
// model file may bring a long text of many fields.
std::string OpenFields(const std::string& s)
{
    // The first pass only counts the pairs that close. For "}{A}{" it finds one, and the second
    // pass then gives "}A{": the leading "}" has nothing open and the last "{" never closes.
    std::size_t opened = 0;
    std::size_t fields = 0;
    for (const char c : s) {
        if (c == '{')
            ++opened;
        else if (c == '}' && opened > fields)
            ++fields;
    }
    // Fields close in the order they open, so theirs are the first "{".
    std::string out;
    out.reserve(s.size());
    opened = 0;
    std::size_t closed = 0;
    for (const char c : s) {
        // The increment must run for kept braces as well, because the test on "}" below compares
        // against every "{" seen so far.
        if (c == '{' && ++opened <= fields)
            continue;
        if (c == '}' && opened > closed) {
            ++closed;
            continue;
        }
        out += c;
    }
    return out;
}

}

void XF_Formula::Preprocess()
{
    std::string& s = m_szEvalFormula;
    // Function, constant and unit names and the exponent letter are matched in upper case. The
    // classic locale keeps the conversion the same whatever the user's settings.
    boost::algorithm::to_upper(s, std::locale::classic());
    boost::algorithm::trim(s, std::locale::classic());
    // Blanks carry no meaning in a formula: "2 MS" and "2MS" are the same text from here on.
    boost::algorithm::erase_all(s, " ");
    boost::algorithm::erase_all(s, "\t");
    s = OpenFields(s);
    // Runs after OpenFields, which needs the braces to pair them. Of those it left, every "}"
    // goes, but a "{" only with a quote before it.
    boost::algorithm::erase_all(s, "'{");
    boost::algorithm::erase_all(s, "}");
    // The grammar wants an expression after each opening parenthesis, so a call without arguments
    // is given 0. Blanks are gone by now, so "( )" is caught too.
    if (s.find("()") != std::string::npos)
        boost::algorithm::replace_all(s, "()", "(0)");
}

bool XF_Formula::AddToken(const std::string& text, TokenKind kind)
{
    // Texts and kinds are parallel, index for index; a refused token is stored in neither.
    if (m_nTokenCount >= MaxTokens)
        return false;
    m_Tokens.push_back(text);
    m_TokenKinds[m_nTokenCount++] = kind;
    return true;
}

int XF_Formula::Tokenize()
{
    m_Tokens.clear();
    m_References.clear();
    m_nTokenCount = 0;
    m_nReferenceCount = 0;
    const std::string& s = m_szEvalFormula;
    const std::size_t n = s.size();
    std::size_t pos = 0;
    while (pos < n) {
        const char c = s[pos];
        std::size_t end = pos + 1;
        TokenKind kind;
        if (IsOneOf(c, operatorCharacters)) {
            // Two slashes are taken together as the parallel operator, so "A//B" is never read as
            // two divisions.
            if (c == '/' && end < n && s[end] == '/')
                ++end;
            kind = tokenOperator;
        } else if (IsLetter(c)) {
            while (end < n && !IsOneOf(s[end], wordDelimiters))
                ++end;
            const std::string word = s.substr(pos, end - pos);
            // The first list that knows the word decides, function before constant before unit.
            kind = m_pEvaluator->IsFunction(word) ? tokenFunction
                : m_pEvaluator->IsConstant(word)  ? tokenConstant
                : m_pEvaluator->IsUnit(word)      ? tokenUnit
                                                  : tokenUnknownWord;
        } else if (c == '(' || c == ')') {
            kind = tokenParenthesis;
        } else if (!IsDigit(c) && c != '.') {
            if (c == '#') {
                // Digits and colons stay in one token, so "#3:12" is a single reference.
                while (end < n && (IsDigit(s[end]) || s[end] == ':'))
                    ++end;
                kind = tokenReference;
            } else {
                kind = tokenUnknownCharacter;
            }
        } else {
            // Starts again at the first character so that the loop applies the same tests to it.
            end = pos;
            // Any letter but E ends the number, which splits "2.5MS" into "2.5" and the unit "MS".
            // A sign right after E is stepped over, since it would otherwise end the token: "1E-3"
            // stays whole.
            while (end < n && !IsOneOf(s[end], wordDelimiters) && (!IsLetter(s[end]) || s[end] == 'E')) {
                if (s[end] == 'E' && end + 1 < n && (s[end + 1] == '+' || s[end + 1] == '-'))
                    ++end;
                ++end;
            }
            kind = tokenNumber;
        }
        if (!AddToken(s.substr(pos, end - pos), kind))
            return formulaTooManyTokens;
        pos = end;
    }
    // A second pass over the finished tokens: references are collected, repeats included, even
    // when the formula has an error, and code keeps the first error met.
    int opening = 0;
    int closing = 0;
    int code = formulaGood;
    for (int i = 0; i < m_nTokenCount; ++i) {
        const std::string& token = m_Tokens[static_cast<std::size_t>(i)];
        if (m_TokenKinds[i] == tokenReference) {
            m_References.push_back(token);
            ++m_nReferenceCount;
        }
        opening += token == "(";
        closing += token == ")";
        if (code == formulaGood && m_TokenKinds[i] == tokenUnknownWord)
            code = formulaUnknownWord;
        if (code == formulaGood && m_TokenKinds[i] == tokenUnknownCharacter)
            code = formulaInvalid;
    }
    // Unequal parentheses outrank an unknown word or character. Only the counts are compared, so
    // ")(" passes here and fails in ParsePrimary.
    return opening != closing ? formulaInvalid : code;
}

int XF_Formula::Evaluate(XferFxn& target)
{
    // Has to be set before Tokenize, which asks the evaluator what each word is.
    m_pEvaluator = &FormulaEvaluator::ForThisThread();
    Preprocess();
    const int tokens = Tokenize();
    if (tokens != formulaGood)
        return tokens;
    m_pEvaluator->SetModel(m_pModel);
    m_nNextToken = 0;
    NextToken();
    XferFxn work;
    const int code = ParseExpression(work);
    // Assigned even when the parse failed, so target may then hold a partial result; a token error
    // returns earlier and leaves target alone.
    target = work;
    return code;
}

void XF_Formula::NextToken()
{
    // m_nNextToken is one past the current token. Once the tokens run out, further calls keep
    // giving tokenEnd, which CurrentIs matches with nothing.
    if (m_nNextToken < m_nTokenCount) {
        m_CurrentToken = m_Tokens[static_cast<std::size_t>(m_nNextToken)];
        m_CurrentKind = static_cast<TokenKind>(m_TokenKinds[m_nNextToken]);
        ++m_nNextToken;
    } else {
        m_CurrentToken.clear();
        m_CurrentKind = tokenEnd;
    }
}

bool XF_Formula::CurrentIs(const char* text) const
{
    return (m_CurrentKind == tokenOperator || m_CurrentKind == tokenParenthesis) && m_CurrentToken == text;
}

// The parse methods call each other from the weakest binding to the strongest: sum, product,
// parallel, power, sign, primary. Each leaves the current token just past what it used, and any
// nonzero code ends the parse at once. Sums run from the left: 8-3-2 is 3.
int XF_Formula::ParseExpression(XferFxn& r)
{
    if (const int code = ParseTerm(r))
        return code;
    while (CurrentIs("+") || CurrentIs("-")) {
        const bool sum = CurrentIs("+");
        NextToken();
        XferFxn t;
        if (const int code = ParseTerm(t))
            return code;
        r = sum ? r + t : r - t;
    }
    return formulaGood;
}

int XF_Formula::ParseTerm(XferFxn& r)
{
    if (const int code = ParseParallel(r))
        return code;
    while (CurrentIs("*") || CurrentIs("/")) {
        const bool product = CurrentIs("*");
        NextToken();
        XferFxn t;
        if (const int code = ParseParallel(t))
            return code;
        r = product ? r * t : r / t;
    }
    return formulaGood;
}

int XF_Formula::ParseParallel(XferFxn& r)
{
    if (const int code = ParsePower(r))
        return code;
    if (CurrentIs("//")) {
        NextToken();
        XferFxn b;
        // Binds tighter than "*" and groups from the right: 2*6//3 is 2 times (6*3)/(6+3), which
        // is 4.
        if (const int code = ParseParallel(b))
            return code;
        r = (r * b) / (r + b);
    }
    return formulaGood;
}

int XF_Formula::ParsePower(XferFxn& r)
{
    if (const int code = ParseUnary(r))
        return code;
    if (CurrentIs("^")) {
        NextToken();
        XferFxn e;
        // Calling itself groups powers from the right, so 2^3^2 is 2^9 or 512, and lets the
        // exponent carry a sign. The base comes from ParseUnary, so its sign belongs to it: -2^2
        // is 4.
        if (const int code = ParsePower(e))
            return code;
        r = PowXferFxn(r, e);
    }
    return formulaGood;
}

int XF_Formula::ParseUnary(XferFxn& r)
{
    const bool minus = CurrentIs("-");
    if (minus || CurrentIs("+"))
        NextToken();
    // The sign must reach the number before its unit applies: -6DB is a gain of about 0.5, whereas
    // negating 6DB afterwards would give about -2.
    if (minus && m_CurrentKind == tokenNumber)
        return ParsePrimary(r, true);
    const int code = ParsePrimary(r, false);
    if (code == formulaGood && minus)
        r = r * XferFxn(-1.0, 0.0);
    return code;
}

int XF_Formula::ParsePrimary(XferFxn& r, bool negateNumber)
{
    switch (m_CurrentKind) {
    case tokenParenthesis: {
        // A ")" here means an operand is missing, as after the comma in "MAX(1,)".
        if (!CurrentIs("("))
            return formulaArgumentCount;
        NextToken();
        if (const int code = ParseExpression(r))
            return code;
        if (!CurrentIs(")"))
            return formulaInvalid;
        NextToken();
        return formulaGood;
    }
    case tokenFunction: {
        const std::string name = m_CurrentToken;
        NextToken();
        if (!CurrentIs("("))
            return formulaInvalid;
        std::vector<XferFxn> args;
        do {
            // Steps over the "(" on the first round and over a comma on later ones.
            NextToken();
            XferFxn a;
            if (const int code = ParseExpression(a))
                return code;
            args.push_back(a);
        } while (CurrentIs(","));
        // The call runs before the ")" is checked, so an error from the function is reported ahead
        // of a missing parenthesis.
        if (const int code = m_pEvaluator->Call(name, args, r))
            return code;
        if (!CurrentIs(")"))
            return formulaInvalid;
        NextToken();
        return formulaGood;
    }
    case tokenNumber: {
        const double value = (negateNumber ? -1.0 : 1.0) * LeadingNumber(m_CurrentToken);
        NextToken();
        if (m_CurrentKind == tokenUnit) {
            const std::string unit = m_CurrentToken;
            NextToken();
            return m_pEvaluator->ApplyUnit(unit, value, r);
        }
        return m_pEvaluator->MakeNumber(value, r);
    }
    case tokenReference:
        return ParseReference(r);
    case tokenConstant: {
        const std::string name = m_CurrentToken;
        NextToken();
        return m_pEvaluator->EvaluateConstant(name, r);
    }
    // Reached at the end of the text, at an operator where a value is due, and at a unit with no
    // number before it.
    default:
        return formulaArgumentCount;
    }
}

int XF_Formula::ParseReference(XferFxn& r)
{
    const std::string key = m_CurrentToken.substr(1);
    NextToken();
    // A key recorded with null is known to be missing and fails without a search; one with no
    // record, or with a response, goes through Referenced.
    const auto recorded = m_mapResolved.find(key);
    if (recorded != m_mapResolved.end() && !recorded->second)
        return formulaMissingCurve;
    XferFxnDisplay* curve = Referenced(key);
    if (!curve)
        return formulaMissingCurve;
    XferFxn* response = curve->GetDisplayResponse();
    m_mapResolved[key] = response;
    r = *response;
    return formulaGood;
}
