/*
 * Decides what the project explorer offers for a row and which command a triggered action stands
 * for. Both questions start from the row's QVariant, which readNode turns into a node whose
 * dynamic type then selects the rule. The enable tests each look for one or two node types and ask
 * the node about its state. inspectorCommand picks a table of entries by type and lets match find
 * the one whose window text equals the action's text. Nothing is changed here; the caller carries
 * the command out.
 */
#include "shell/InspectorActions.h"

#include "definitions/AcousticData.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/ProcessorNode.h"
#include "model/Processors.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "shell/ContextActionData.h"

#include <QtGlobal>

#include <initializer_list>
#include <utility>

// Translated in the main window's context, where they are shown.
const char* const loadVenuePresetLabel = QT_TRANSLATE_NOOP("Sonoplexis", "Load a venue preset");
const char* const saveVenuePresetLabel = QT_TRANSLATE_NOOP("Sonoplexis", "Save venue preset");
const char* const loadArrayPresetLabel = QT_TRANSLATE_NOOP("Sonoplexis", "Load an array preset");
const char* const loadProcessorPresetLabel = QT_TRANSLATE_NOOP("Sonoplexis", "Load a processor preset");

namespace {

using zok::node::BaseNode;

// Null when the node is of another type, and also when readNode gives null, because dynamic_cast
// passes a null pointer through. The callers therefore need one test for both cases.
template <typename Node>
const Node* nodeOf(const QVariant& value)
{
    return dynamic_cast<const Node*>(readNode(value));
}

// A type derived from Node passes too, so where two types are related the more derived one has to
// be asked about first.
template <typename Node>
bool isA(const BaseNode* node)
{
    return dynamic_cast<const Node*>(node) != nullptr;
}

using Entry = std::pair<const char*, InspectorCommand>;

// Entries are tried in order and the first equal text wins, so two entries of one table need
// different texts in the window to be told apart.
InspectorCommand match(const QString& text, const QMap<QString, QString>& texts, std::initializer_list<Entry> entries)
{
    // The contains test matters for an empty action text: value() gives an empty string for a
    // missing key, which would otherwise count as a match.
    for (const Entry& entry : entries)
        if (texts.contains(QLatin1String(entry.first)) && texts.value(QLatin1String(entry.first)) == text)
            return entry.second;
    return InspectorCommand::None;
}

} // namespace

bool hasVenueSurfaces(const QVariant& value)
{
    const auto* venue = nodeOf<zok::Venue>(value);
    return venue && !venue->surfaces().empty();
}

// The pointer is passed on untested, so offersElementProcessing also decides the case of a null
// item.
bool isElementProcessed(const QVariant& value)
{
    return offersElementProcessing(nodeOf<zok::LineArrayItem>(value));
}

bool isUngroupedLineArray(const QVariant& value)
{
    const auto* array = nodeOf<zok::LineArray>(value);
    return array && !zok::findParentLineArrayGroup(array);
}

// Asks the array alone and does not look at its group; isControlUnit has to account for an array
// that is processed with its group.
bool lineArrayHasProcessing(const QVariant& value)
{
    const auto* array = nodeOf<zok::LineArray>(value);
    return array && array->isControlUnit();
}

// A group is processed as one unless its columns are processed one by one; then
// each column offers its own processing.
bool groupHasProcessing(const QVariant& value)
{
    const auto* group = nodeOf<zok::LineArrayGroup>(value);
    return group && group->isControlUnit();
}

// An array must have a steerable item, must not consist of subwoofers alone and must stand outside
// a group. For a group the subwoofer test is enough. An array inside a group gives false, so the
// question is answered on the group's row.
bool canModifyAirLoss(const QVariant& value)
{
    if (const auto* array = nodeOf<zok::LineArray>(value))
        return array->hasSteerableItem() && !array->allItemsSubwoofers() && !zok::findParentLineArrayGroup(array);
    if (const auto* group = nodeOf<zok::LineArrayGroup>(value))
        return !group->allItemsSubwoofers();
    return false;
}

// The type goes first because texts may repeat between types: if the window shows "Remove" for
// both "actionRemoveLineArray" and "actionRemoveFloor", the text gives RemoveArray on an array's
// row and RemoveSurface on a surface's row.
InspectorCommand inspectorCommand(const QVariant& value, const QString& text, const QMap<QString, QString>& texts)
{
    using C = InspectorCommand;
    const BaseNode* node = readNode(value);
    // Arrays and groups share one table, so the caller has to look at the node again to know which
    // of the two the command is for.
    if (isA<zok::LineArray>(node) || isA<zok::LineArrayGroup>(node))
        return match(text, texts,
                     {{"actionEditArray", C::EditArray},
                      {"actionRemoveLineArray", C::RemoveArray},
                      {"actionCloneLineArray", C::CloneArray},
                      {"actionArrayProcessing", C::ArrayProcessing},
                      {"actionSaveArrayPreset", C::SaveArrayPreset},
                      {"actionAirLoss", C::AirLoss}});
    if (isA<zok::LineArrayItem>(node))
        return match(text, texts,
                     {{"actionRemoveLineArrayItem", C::RemoveItem}, {"actionElementProcessing", C::ElementProcessing}});
    if (isA<zok::Venue>(node))
        return match(text, texts,
                     {{"actionAddFloor", C::AddSurface},
                      {loadVenuePresetLabel, C::LoadVenuePreset},
                      {saveVenuePresetLabel, C::SaveVenuePreset}});
    if (isA<zok::QuadSurface>(node))
        return match(text, texts, {{"actionRemoveFloor", C::RemoveSurface}, {"actionCloneFloor", C::CloneSurface}});
    if (isA<zok::Processors>(node))
        return match(text, texts,
                     {{"actionAddProcessor", C::AddProcessor}, {loadProcessorPresetLabel, C::LoadProcessorPreset}});
    if (isA<zok::ProcessorNode>(node))
        return match(text, texts,
                     {{"actionRemoveProcessor", C::RemoveProcessor},
                      {"actionEditProcessor", C::EditProcessor},
                      {"actionSaveProcessorPreset", C::SaveProcessorPreset}});
    if (isA<zok::Drawing>(node))
        return match(text, texts, {{"actionRemoveDrawing", C::RemoveDrawing}});
    if (isA<zok::Drawings>(node))
        return match(text, texts, {{"actionImportDrawing", C::ImportDrawing}});
    // The "Arrays" row carries a list and no node, so it is recognised by the value's type once
    // readNode has given null.
    if (!node && value.userType() == QMetaType::QVariantList)
        return match(text, texts, {{"actionAddLineArray", C::AddArray}, {loadArrayPresetLabel, C::LoadArrayPreset}});
    return C::None;
}
