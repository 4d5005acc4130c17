/*
 * Sorts equalizers into paste classes by where they sit in the model tree. The search goes
 * outwards from the node: an enclosing speaker first, then the line array, then the array group,
 * and the first level that yields a class decides. The helpers in the unnamed namespace each judge
 * one of these levels.
 */
#include "model/Equalizer.h"

#include "definitions/AcousticData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

namespace zok {

namespace {

// The kinds of equalizer a copy may be pasted between.
enum PasteClass
{
    // Zero, so that a result can be tested as a condition: pasteClass moves on to the group when
    // an array gives it.
    NoPasteClass = 0,
    Qk5Array = 12,
    DrupGroup = 13,
    DmvModule = 18,
    DmvSubwooferModule = 19,
    DmvArray = 20,
    DmvSubwooferArray = 21,
    PlainModule = 34,
    SubwooferModule = 35,
    PlainArray = 36,
    SubwooferArray = 37
};

const Speaker* speakerAbove(const node::BaseNode* node)
{
    for (const node::BaseNode* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (const auto* speaker = dynamic_cast<const Speaker*>(up))
            return speaker;
    return nullptr;
}

bool isSubwoofer(const ZokDefinitionFile* definition)
{
    return definition && definition->acousticData && definition->acousticData->type == AcousticType::Subwoofer;
}

int moduleClass(const ZokDefinitionFile* definition)
{
    const bool dmv = definition && isDmvProductLine(*definition);
    if (dmv)
        return isSubwoofer(definition) ? DmvSubwooferModule : DmvModule;
    return isSubwoofer(definition) ? SubwooferModule : PlainModule;
}

// The order of the tests matters: one DMV full-range item settles the class whatever the first
// speaker is, and an array of subwoofers could also pass the plain test, which therefore comes
// last.
int arrayClass(const LineArray& array)
{
    if (array.hasDmvItem(AbstractLineArray::DmvFullRange))
        return DmvArray;
    const ZokDefinitionFile* first = array.firstSpeakerDefinition();
    if (first && isQk5Module(*first))
        return Qk5Array;
    if (array.allItemsSubwoofers())
        return array.hasDmvItem(AbstractLineArray::DmvSubwoofer) ? DmvSubwooferArray : SubwooferArray;
    if (first && first->acousticData)
        return PlainArray;
    return NoPasteClass;
}

int groupClass(const LineArrayGroup& group)
{
    const std::vector<LineArray*> arrays = group.columns();
    if (arrays.empty() || !arrays.front())
        return NoPasteClass;
    const LineArray& first = *arrays.front();
    const ZokDefinitionFile* definition = first.firstSpeakerDefinition();
    const QString name = definition ? definition->ident : QString();
    // Only the first column is looked at. A Losk column of subwoofers gives 13, any other Losk
    // column 12, which arrayClass can give too.
    if (name.compare(QLatin1String("Losk"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("MIRT"), Qt::CaseInsensitive) == 0)
        return first.allItemsSubwoofers() ? DrupGroup : Qk5Array;
    if (name.compare(QLatin1String("Drup"), Qt::CaseInsensitive) == 0)
        return DrupGroup;
    return NoPasteClass;
}

} // namespace

int Equalizer::pasteClass(const node::BaseNode* node)
{
    if (const Speaker* speaker = speakerAbove(node)) {
        const ZokDefinitionFile* definition = LineArrayItem::definitionOfParent(speaker);
        // A steerable speaker falls through to its array. Any other is settled here, and one
        // without a definition counts as a plain module.
        if (!definition || !definition->acousticData || !definition->acousticData->steerable)
            return moduleClass(definition);
    }
    if (const LineArray* array = findParentLineArray(node))
        if (const int found = arrayClass(*array))
            return found;
    if (const LineArrayGroup* group = findParentLineArrayGroup(node))
        return groupClass(*group);
    return NoPasteClass;
}

} // namespace zok
