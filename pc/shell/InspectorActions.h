#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// What the project explorer's registered actions do, told apart by the row's node
// value and the action's text. The node value is the node as a "BaseNode*", or for
// the "Arrays" row a list.

// The enable tests the main window hands to the explorer. A value that holds no
// node of the kind gives false.
bool hasVenueSurfaces(const QVariant& value);
bool isElementProcessed(const QVariant& value);
bool isUngroupedLineArray(const QVariant& value);
bool lineArrayHasProcessing(const QVariant& value);
bool canModifyAirLoss(const QVariant& value);
bool groupHasProcessing(const QVariant& value);

enum class InspectorCommand {
    None,
    EditArray,
    RemoveArray,
    CloneArray,
    ArrayProcessing,
    SaveArrayPreset,
    AirLoss,
    RemoveItem,
    ElementProcessing,
    AddSurface,
    LoadVenuePreset,
    SaveVenuePreset,
    RemoveSurface,
    CloneSurface,
    AddProcessor,
    LoadProcessorPreset,
    RemoveProcessor,
    EditProcessor,
    SaveProcessorPreset,
    RemoveDrawing,
    ImportDrawing,
    AddArray,
    LoadArrayPreset,
};

// The labels of the explorer's own entries, which have no action of the form.
extern const char* const loadVenuePresetLabel;
extern const char* const saveVenuePresetLabel;
extern const char* const loadArrayPresetLabel;
extern const char* const loadProcessorPresetLabel;

// The command of an action of that text on a row of that value: the node's kind is
// looked at first, then the text is compared with the window's texts, which are
// keyed by the form's action names and by the four labels above. None when the text
// means nothing for the kind.
InspectorCommand inspectorCommand(const QVariant& value, const QString& text, const QMap<QString, QString>& texts);
