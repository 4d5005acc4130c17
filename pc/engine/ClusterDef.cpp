/*
 * Turns keyword text into cluster definitions and keeps them in one list. LoadFolder empties the
 * list and passes each matching file to LoadFile, which gathers lines until an end marker and
 * hands the block to the CClusterDef constructor. The constructor sizes the enclosure records
 * first, then cuts the block into lines for ApplyLine, which fills either the definition itself or
 * the enclosure begun last.
 */
#include "engine/ClusterDef.h"

#include "engine/EngineText.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

const std::string endOfCluster = "END_CLUSTER";
const std::string enclosureKeyword = "ENCLOSURE_DEF";
constexpr char formFeed = '\f';
constexpr char lineFeed = '\n';
constexpr char carriageReturn = '\r';
constexpr char commentStart = ';';
constexpr char tab = '\t';
constexpr const char* whiteSpace = " \t\n\r\f\v";

void TrimLeading(std::string& text)
{
    const std::size_t first = text.find_first_not_of(whiteSpace);
    text.erase(0, first == std::string::npos ? text.size() : first);
}

// The leading integer after white space, 0 when there is none or it does not fit.
int LeadingInteger(const std::string& text)
{
    std::size_t i = text.find_first_not_of(whiteSpace);
    if (i == std::string::npos)
        return 0;
    // from_chars accepts a minus sign but no plus, so one plus is skipped: "+12" gives 12. "+-5"
    // keeps its plus and so gives 0 instead of -5.
    if (text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-')
        ++i;
    int value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

std::size_t CountOf(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

}

CClusterDef::CClusterDef(std::string& text)
{
    TrimLeading(text);
    text.erase(std::remove(text.begin(), text.end(), formFeed), text.end());
    m_nEnclosures = static_cast<int>(CountOf(text, enclosureKeyword));
    // Sized once, before any line is applied. ApplyLine hands out a record only while started is
    // below this count, so its index stays inside the vector.
    m_Enclosures.resize(static_cast<std::size_t>(m_nEnclosures));
    int enclosure = -1;
    int started = 0;
    while (!text.empty()) {
        const std::size_t end = text.find(lineFeed);
        std::string line = text.substr(0, end);
        text.erase(0, end == std::string::npos ? text.size() : end + 1);
        // Also swallows blank lines and the next line's indentation, so that its keyword starts at
        // position 0.
        TrimLeading(text);
        const std::size_t comment = line.find(commentStart);
        if (comment != std::string::npos)
            line.erase(comment);
        ApplyLine(line, enclosure, started);
    }
}

void CClusterDef::ApplyLine(const std::string& line, int& enclosure, int& started)
{
    // The first space splits keyword from value, and further spaces stay in the value. A line
    // without a space, such as a bare keyword, has no effect.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || space == 0)
        return;
    std::string keyword = line.substr(0, space);
    std::transform(keyword.begin(), keyword.end(), keyword.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string value = line.substr(space + 1);
    value.erase(std::remove(value.begin(), value.end(), tab), value.end());

    if (keyword == "CLUSTER_DEF")
        m_sName = value;
    else if (keyword == "DESCRIPTION")
        m_sDescription = value;
    else if (keyword == "MIN_BEAM")
        m_dMinBeam = LeadingDecimal(value);
    else if (keyword == "MAX_SPL")
        m_dMaxSpl = LeadingDecimal(value);
    else if (keyword == "IMAGE_FILE")
        m_sImageFile = value;
    else if (keyword == "MODEL_FILE")
        m_sModelFile = value;
    else if (keyword == enclosureKeyword)
        // With every record in use, the enclosure lines that follow belong to none.
        enclosure = started < m_nEnclosures ? started++ : -1;
    else if (enclosure >= 0) {
        ClusterEnclosure& current = m_Enclosures[static_cast<std::size_t>(enclosure)];
        if (keyword == "TYPE")
            current.m_sType = value;
        else if (keyword == "LED_LOC") {
            const std::size_t comma = value.find(',');
            // "3,5" gives 3 and 5, while a lone "5" leaves the first location at 0 and sets the
            // second to 5.
            current.m_nLedLoc1 = comma == std::string::npos ? 0 : LeadingInteger(value.substr(0, comma));
            current.m_nLedLoc2 = LeadingInteger(comma == std::string::npos ? value : value.substr(comma + 1));
        } else if (keyword == "ROTATION")
            current.m_dRotation = LeadingDecimal(value);
    }
}

int CClusterDefArray::LoadFolder(const std::string& folder)
{
    Clear();
    if (folder.empty())
        return 0;
    const QDir dir(QString::fromStdString(folder));
    int opened = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.def")}, QDir::Files, QDir::Name)) {
        const std::string path = folder + "/" + name.toStdString();
        // Starting at the current size appends, so a file does not overwrite the definitions of
        // the one before it.
        if (LoadFile(path, GetSize()))
            ++opened;
    }
    return opened;
}

bool CClusterDefArray::LoadFile(const std::string& path, int start)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Clamped to the list: with 4 definitions, a start of 9 becomes 4 and appends, and -1 becomes
    // 0 and replaces from the front.
    std::size_t index = std::min(static_cast<std::size_t>(std::max(start, 0)), m_Defs.size());
    std::string collected;
    while (!file.atEnd()) {
        std::string line = file.readLine().toStdString();
        if (!line.empty() && line.back() == lineFeed)
            line.pop_back();
        if (!line.empty() && line.back() == carriageReturn)
            line.pop_back();
        // Only the beginning of the line is compared, untrimmed and case-sensitive. Lines after
        // the last end marker are gathered but never become a definition.
        if (line.compare(0, endOfCluster.size(), endOfCluster) != 0) {
            collected += line;
            collected += lineFeed;
            continue;
        }
        auto def = std::make_unique<CClusterDef>(collected);
        collected.clear();
        if (index < m_Defs.size())
            m_Defs[index] = std::move(def);
        else
            m_Defs.push_back(std::move(def));
        ++index;
    }
    return true;
}

int CClusterDefArray::FindByName(const std::string& name) const
{
    // Duplicate names may stand in the list; the earliest one wins.
    for (std::size_t i = 0; i < m_Defs.size(); ++i)
        if (m_Defs[i]->m_sName == name)
            return static_cast<int>(i);
    return -1;
}

void CClusterDefArray::Clear()
{
    m_Defs.clear();
}
