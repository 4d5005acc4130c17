#pragma once

#include "gui/ContextMenuBuilder.h"

#include <QIcon>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace zok {
class AbstractLineArray;
class Drawing;
class Equalizer;
class LineArray;
class LineArrayGroup;
class LineArrayItem;
class ModelNode;
class Processor;
class ProcessorEqualizer;
class QuadSurface;
class SplCalcThreadManager;
class SpotMeasure;
class Surface;
} // namespace zok

// Menu entries carry nodes and lists of them; the nodes' classes need not be known.
Q_DECLARE_OPAQUE_POINTER(zok::node::BaseNode*)
Q_DECLARE_OPAQUE_POINTER(zok::ModelNode*)
Q_DECLARE_OPAQUE_POINTER(zok::QuadSurface*)
Q_DECLARE_OPAQUE_POINTER(zok::Drawing*)
Q_DECLARE_OPAQUE_POINTER(zok::AbstractLineArray*)
Q_DECLARE_METATYPE(zok::node::BaseNode*)
Q_DECLARE_METATYPE(zok::ModelNode*)
Q_DECLARE_METATYPE(zok::QuadSurface*)
Q_DECLARE_METATYPE(zok::Drawing*)
Q_DECLARE_METATYPE(zok::AbstractLineArray*)
Q_DECLARE_METATYPE(std::vector<zok::ModelNode*>)
Q_DECLARE_METATYPE(std::vector<zok::QuadSurface*>)
Q_DECLARE_METATYPE(std::vector<zok::Drawing*>)
Q_DECLARE_METATYPE(std::vector<zok::AbstractLineArray*>)

// The codes of the manager's own menu entries; an action without one has code 0.
enum ContextAction
{
    LockGroup = 1,
    InsertColumn = 2,
    LockArray = 3,
    InsertItemAfter = 4,
    InsertItemBefore = 5,
    MicGrid3x5 = 6,
    MicGrid5x7 = 7,
    MicGridCustom = 8,
    RemoveLockedMics = 9,
    HideSurface = 10,
    LockSurface = 11,
    Audience = 12,
    ExcludeSurfaceFrom = 13,
    HideDrawing = 14,
    LockDrawing = 15,
    ShowRuler = 16,
    RemoveMic = 17,
    MicEnabled = 18,
    CopyEqualizer = 20,
    PasteEqualizer = 22,
    LinkTo = 24,
    RemoveLinkGroup = 26,
    AddSplModel = 27
};

// What an "Insert column" entry adds: a column of the product, beside the array in
// the direction and turned by the rotation (radians) of the connection it stands for.
struct ColumnChoice
{
    QString productName;
    double directionAngle = 0.0;
    double rotationAngle = 0.0;
};

// Fills the context menu of a document node, or of a selection of nodes of one kind,
// and carries out its own entries. The main window's actions are placed by object
// name and run their own slots; an action the window lacks is left out with its
// separator. A manager lives for one menu: made beside it, it fills it, the caller
// may insert its own entries before an anchor and runs the menu, then hands the
// chosen action to executeAction.
class ContextActionManager : public QObject, public zok::ContextMenuBuilder
{
    Q_OBJECT

public:
    // The SPL models are those "Add SPL Model With" adds to; without them it adds none.
    explicit ContextActionManager(QWidget* dialogParent, zok::SplCalcThreadManager* splModels = nullptr);
    ~ContextActionManager() override;

    void buildContextMenu(QMenu* menu, zok::node::BaseNode* node) override;
    void buildSelectionMenu(QMenu* menu, std::vector<zok::node::BaseNode*> nodes) override;
    QAction* anchor(Anchor which) const override;
    // False for a null action, one that is not this manager's and one whose data no
    // longer fits its code; true once the entry was carried out, also when that
    // changed nothing.
    bool executeAction(QAction* action) override;

    // The "Exclude Surface From" submenu of the surface, owned by the menu; null when
    // the document has no array with a steerable module.
    QMenu* buildExcludeSurfaceMenu(QMenu* menu, zok::Surface* surface);

    // The parent of the dialogs an entry opens.
    QWidget* const dialogParent;
    // Invisible; the project explorer, the design-view items and the network view
    // insert their own entries before these.
    QAction* const inspectorAnchor;
    QAction* const viewAnchor;
    QAction* const deviceAnchor;

private:
    enum SeparatorPlace { NoSeparator, SeparatorBefore, SeparatorAfter };

    // Adding entries.
    QAction* addOwnAction(QMenu* menu, const QString& text, int code, const QVariant& data);
    QAction* addSwitch(QMenu* menu, const QString& text, int code, const QVariant& data, bool checked);
    // A switch over several nodes: checked unless none has the flag, with the
    // partial-check icon when some have it.
    QAction* addSelectionSwitch(QMenu* menu, const QString& text, int code, const QVariant& data, int state);
    // The main window's action of that name with its separator; false without it.
    static bool placeMainAction(QMenu* menu, const char* name, SeparatorPlace separator = NoSeparator);

    // The menus of the node kinds.
    void buildItemMenu(QMenu* menu, zok::LineArrayItem* item);
    void buildInsertItemMenus(QMenu* menu, zok::LineArrayItem* item);
    QMenu* buildInsertColumnMenu(QMenu* menu, zok::LineArrayItem* item, zok::LineArrayGroup* group);
    void buildArrayMenu(QMenu* menu, zok::LineArray* array);
    void buildGroupMenu(QMenu* menu, zok::LineArrayGroup* group);
    void placeArrayCommands(QMenu* menu, zok::AbstractLineArray* array);
    void placeAddSplModel(QMenu* menu, bool separatorBefore);
    void buildSurfaceMenu(QMenu* menu, zok::QuadSurface* surface);
    void buildDrawingMenu(QMenu* menu, zok::Drawing* drawing);
    void buildSpotMeasureMenu(QMenu* menu, zok::SpotMeasure* microphone);
    void buildProcessorMenu(QMenu* menu);
    void buildProcessorEqualizerMenu(QMenu* menu, zok::ProcessorEqualizer* equalizer);
    void buildEqualizerMenu(QMenu* menu, zok::Equalizer* equalizer);
    void buildLinkToMenu(QMenu* menu, zok::Equalizer* equalizer);

    // Carrying entries out; each answers what executeAction answers.
    bool runToggle(int code, const QVariant& data);
    bool runSurfaceCommand(int code, zok::node::BaseNode* node);
    bool runMicGridDialog(zok::QuadSurface* surface);
    bool runInsertItem(QAction* action, int code, zok::node::BaseNode* node);
    bool runInsertColumn(QAction* action, zok::node::BaseNode* node);
    bool runExcludeSurface(const QVariant& data);
    bool runAddSplModel(const QVariant& data);
    bool runCopyEqualizer(zok::node::BaseNode* node);
    bool runPasteEqualizer(zok::node::BaseNode* node);
    bool runLinkTo(QAction* action, zok::node::BaseNode* node);
    bool runRemoveLinkGroup(zok::node::BaseNode* node);

    zok::SplCalcThreadManager* splModels_;
    QMap<QAction*, QString> insertBeforeProducts;
    QMap<QAction*, QString> insertAfterProducts;
    QMap<QAction*, zok::node::BaseNode*> linkTargets;
    QMap<QAction*, ColumnChoice> columnChoices;
    QMap<QAction*, int> actionCodes;
};

// Over the nodes: 2 when the flag holds for all of them (also for none), 0 when for
// none, 1 when for some.
enum SelectionState
{
    SelectionNone = 0,
    SelectionMixed = 1,
    SelectionAll = 2
};
int selectionTriState(const std::vector<zok::node::BaseNode*>& nodes,
                      const std::function<bool(const zok::node::BaseNode*)>& flag);

// The style's check-box indicator in its partly checked state.
QIcon partialCheckIcon();

// Lets menu entries carry a node ("BaseNode*") and the node lists as their data;
// each type is registered once.
void registerBaseNodeMetaType();

// Whether an item's product is processed element by element.
bool offersElementProcessing(const zok::LineArrayItem* item);

// For a group: whether any of its columns leaves the surface out.
bool excludesSurface(const zok::AbstractLineArray* array, const zok::Surface* surface);

// Takes every microphone locked to the surface out of its venue and deletes it, in
// the venue's order; nothing outside a venue.
void removeSurfaceMics(zok::Surface* surface);
