/*
 * Finds the Velmaric groups of the engine model by their descriptions and turns what they hold
 * into maps keyed by description or by array and speaker number. Two paths share one deep walk of
 * the model: the text path has each group write its processor lines and parses them back into
 * numbers, while the aim, seam and cell queries read the first steerable array inside each array
 * group directly. The parser needs no model, only a map of texts. Nothing is kept between calls,
 * so each query walks the model again.
 */
#include "acoustics/bridge/VelmaricText.h"

#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/Dsa.h"
#include "engine/FilterControls.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <cstddef>
#include <locale>
#include <sstream>
#include <vector>

namespace {

const std::string arrayPrefix = "VelmaricArray";
const std::string groupPrefix = "VelmaricGroup";
const std::string speakerKeyword = "SPEAKER:";
const char* const whiteSpace = " \t\r\n\v\f";
const char* const digits = "0123456789";
const char* const lineEnd = "\n";
const char* const addressSeparator = "-";
// The factor from engine metres to the millimetres of a cell record, in float.
constexpr float millimetresPerMetre = 1000.0f;

// A text shorter than the prefix is compared with all the characters it has, so it comes out
// unequal rather than out of range.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The number at the start of the text as stream extraction reads it in the C
// locale; 0 when none can be read or it does not fit.
template <class Number>
Number ReadNumber(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    Number value{};
    // On overflow the extraction fails but leaves the type's limit in value, hence the fresh zero.
    // What follows the number is not checked: "12abc" reads as 12.
    if (!(stream >> value))
        return Number{};
    return value;
}

// Skips any lead-in before the number, a minus sign included: "A12" gives 12. Without a digit the
// whole text goes to ReadNumber, which then gives 0.
int ReadIntegerFromDigit(const std::string& text)
{
    const std::size_t digit = text.find_first_of(digits);
    return ReadNumber<int>(digit == std::string::npos ? text : text.substr(digit));
}

// Every piece between separators, empty ones included.
std::vector<std::string> SplitAt(const std::string& text, const char* separators)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(separators, start);
        // At the last piece end is npos, so the length is far too large and substr cuts it at the
        // text's end. A separator at the very end leaves start equal to the size, which substr
        // accepts and returns as an empty piece.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// Also takes off the carriage return that splitting at "\n" leaves on lines ending in "\r\n".
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

// Calls visit with each Velmaric group of the model, in the order of a deep walk.
template <class Visit>
void ForEachVelmaricGroup(const CGLObject& model, Visit visit)
{
    if (!model.m_pRoot || !model.m_pRoot->m_pThisModel)
        return;
    // The stack carries the walk's position from one call to the next, so the same one must be
    // passed until the walk returns null.
    XF_Model::CurveStack stack;
    while (XferFxnDisplay* curve = model.m_pRoot->m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
        auto* group = dynamic_cast<XF_Group*>(curve);
        if (group && isVelmaricGroup(group->description))
            visit(*group);
    }
}

// The first steerable array within an array's group.
const XF_Dsa* FirstSteerableArray(const XF_Group& group)
{
    if (!group.m_pThisModel)
        return nullptr;
    XF_Model::CurveStack stack;
    while (XferFxnDisplay* curve = group.m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
        if (const auto* dsa = dynamic_cast<const XF_Dsa*>(curve))
            return dsa;
    }
    return nullptr;
}

// Maps each array's description to what take reads from its first steerable array. Array groups
// without one get no entry, and of two arrays with the same description the later one visited
// wins.
template <class Value, class Take>
std::map<std::string, Value> FromSteerableArrays(const CGLObject& model, Take take)
{
    std::map<std::string, Value> result;
    ForEachVelmaricGroup(model, [&](const XF_Group& group) {
        if (!isVelmaricArray(group.description))
            return;
        if (const XF_Dsa* dsa = FirstSteerableArray(group))
            result[group.description] = take(*dsa);
    });
    return result;
}

}

bool isVelmaricArray(const std::string& description)
{
    return StartsWith(description, arrayPrefix);
}

bool isVelmaricGroup(const std::string& description)
{
    return isVelmaricArray(description) || StartsWith(description, groupPrefix);
}

GLModelInterface::MapArrayToSpeakerParams velmaricParamsFromTexts(const GLModelInterface::MapGroupToText& texts)
{
    GLModelInterface::MapArrayToSpeakerParams result;
    // Declared outside the loop because the speaker outlives a text; the array number below starts
    // afresh with each one. Parameters ahead of the first speaker line go to speaker 0.
    int speaker = 0;
    for (const auto& entry : texts) {
        const std::string& description = entry.first;
        const bool groupText = StartsWith(description, groupPrefix);
        const std::size_t digit = description.find_first_of(digits);
        if (digit == std::string::npos)
            continue;
        int array = ReadNumber<int>(description.substr(digit));
        for (const std::string& line : SplitAt(entry.second, lineEnd)) {
            // Each single whitespace character separates, so two spaces between key and value make
            // three pieces and the line is skipped.
            const std::vector<std::string> tokens = SplitAt(Trimmed(line), whiteSpace);
            if (tokens.size() != 2)
                continue;
            const std::string& value = tokens[1];
            if (tokens[0] != speakerKeyword) {
                // The value is kept in both readings: "2.5" becomes 2 and 2.5. Entries for the
                // array and speaker arise only here, so a speaker line with no parameters after it
                // leaves no trace, and a repeated key overwrites the earlier value.
                result[array][speaker][tokens[0]] = {ReadNumber<unsigned int>(value), ReadNumber<float>(value)};
                continue;
            }
            if (!groupText) {
                speaker = ReadNumber<int>(value);
                continue;
            }
            const std::vector<std::string> address = SplitAt(value, addressSeparator);
            // An address not made of exactly two pieces leaves the array and speaker in force as
            // they were.
            if (address.size() != 2)
                continue;
            // In a group text the address replaces the array number taken from the description,
            // for the lines that follow: "A2-5" selects array 2, speaker 5.
            array = ReadIntegerFromDigit(address[0]);
            speaker = ReadNumber<int>(address[1]);
        }
    }
    return result;
}

GLModelInterface::MapGroupToText GLModelInterface::velmaricTexts() const
{
    MapGroupToText texts;
    ForEachVelmaricGroup(impl->acousticModel, [&](const XF_Group& group) {
        // A group without a model of its own still gets an entry, with an empty text.
        texts[group.description]
            = group.m_pThisModel ? group.m_pThisModel->WriteDataText(CFilterCtrl::exportProcessorLines) : std::string();
    });
    return texts;
}

GLModelInterface::MapArrayToSpeakerParams GLModelInterface::velmaricSpeakerParams() const
{
    return velmaricParamsFromTexts(velmaricTexts());
}

GLModelInterface::MapGroupToDoubles GLModelInterface::velmaricModuleAims() const
{
    return FromSteerableArrays<std::vector<double>>(
        impl->acousticModel, [](const XF_Dsa& dsa) { return dsa.m_vAimAngles; });
}

GLModelInterface::MapGroupToDoubles GLModelInterface::velmaricModuleSeams() const
{
    return FromSteerableArrays<std::vector<double>>(
        impl->acousticModel, [](const XF_Dsa& dsa) { return dsa.m_vAimAnglesLow; });
}

GLModelInterface::MapGroupToCellInfo GLModelInterface::velmaricCellInfo() const
{
    return FromSteerableArrays<std::vector<CellInfo>>(impl->acousticModel, [](const XF_Dsa& dsa) {
        std::vector<CellInfo> cells;
        for (const DsaBuildRecord& record : dsa.m_vBuildRecords) {
            CellInfo cell;
            cell.tagAddress = record.m_nTagAddress;
            cell.tagName = record.m_nTagName;
            cell.section = record.m_nSection;
            // Each coordinate is narrowed to float before it is scaled, so the product is rounded
            // in single precision; 1.5 m becomes 1500.
            cell.position = zok::Point3D(static_cast<float>(record.m_vCellPos.x) * millimetresPerMetre,
                static_cast<float>(record.m_vCellPos.y) * millimetresPerMetre,
                static_cast<float>(record.m_vCellPos.z) * millimetresPerMetre);
            cell.aimAngle = record.m_dAimAngle;
            cells.push_back(cell);
        }
        return cells;
    });
}
