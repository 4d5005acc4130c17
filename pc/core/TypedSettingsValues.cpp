#include "core/TypedSettingsValues.h"

#include "core/TextFunctions.h"

namespace zok {

namespace {

constexpr uint atSign = '@';
constexpr uint octalBase = 8;
constexpr uint hexadecimalBase = 16;
// What the reader keeps of an escaped code: one UTF-16 unit.
constexpr uint codeUnitMask = 0xFFFF;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The code an escape at the backslash stands for, as the reader takes it (as many
// digits as follow, kept to one code unit); 0 for escapes of no number.
uint escapedCode(const QByteArray& text, int backslash)
{
    int at = backslash + 1;
    uint code = 0;
    if (at < text.size() && text[at] == 'x') {
        for (++at; at < text.size() && hexDigitValue(text[at]) >= 0; ++at)
            code = code * hexadecimalBase + uint(hexDigitValue(text[at]));
    } else {
        for (; at < text.size() && text[at] >= '0' && text[at] <= '7'; ++at)
            code = code * octalBase + uint(text[at] - '0');
    }
    return code & codeUnitMask;
}

// Whether an "@" here begins a value or an item: what comes before it on its line,
// blanks aside, opens one (the key's "=", a comma, a quote, a line joined by a
// backslash) or there is nothing before it.
bool beginsAnItem(const QByteArray& text, int at)
{
    int before = at - 1;
    while (before >= 0 && isBlank(text[before]))
        --before;
    if (before < 0)
        return true;
    const char c = text[before];
    return c == '=' || c == ',' || c == '"' || c == '\\' || c == '\n' || c == '\r';
}

} // namespace

bool holdsTypedSettingsValue(const QByteArray& iniText)
{
    static const QByteArray emptyList("@Invalid()");
    for (int at = 0; at < iniText.size(); ++at) {
        const char c = iniText[at];
        if (c == '\\' && escapedCode(iniText, at) == atSign)
            return true;
        if (c != '@')
            continue;
        if (at + 1 < iniText.size() && iniText[at + 1] == '@') {
            // "@@" stands for a text that begins with "@".
            ++at;
            continue;
        }
        if (beginsAnItem(iniText, at) && iniText.mid(at, emptyList.size()) != emptyList)
            return true;
    }
    return false;
}

} // namespace zok
