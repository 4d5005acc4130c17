// The array-settings page started on an array of the document: its choices are read
// back from the array's items and from what the assistant stored in it.

#include "assistant/ArraySettingsPage.h"

#include "core/Units.h"
#include "definitions/DefinitionLibrary.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace zok {

namespace {

// One speaker type as an array or its stored settings tell it.
struct TypeChoice
{
    // Null means the type is absent; mergeStored tests this before it looks at mode or count.
    const ZokDefinitionFile* product = nullptr;
    QString mode;
    int count = 0;
};

// A rigging item that carries a hang style. Both members stay empty when the array has none, and
// the selection helpers then fall back to a box's first entry.
struct FrameChoice
{
    const ZokDefinitionFile* frame = nullptr;
    QString hangMode;
};

// A type the array lacks takes the stored one; one it holds keeps the larger count.
void mergeStored(TypeChoice& found, const TypeChoice& stored)
{
    // With 6 modules found and 8 stored of the same product the count becomes 8. If the products
    // differ, the stored choice is dropped.
    if (!found.product)
        found = stored;
    else if (found.product == stored.product)
        found.count = std::max(found.count, stored.count);
}

} // namespace

// Gathers both types and their frames first, then fills the widgets from the mounting downwards,
// since the lists further down are built from the choices above them. Needs a non-null
// editedArray.
void ArraySettingsPage::initialiseFromEditedArray()
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    auto* editedLine = dynamic_cast<LineArray*>(editedArray);
    auto* editedGroup = dynamic_cast<LineArrayGroup*>(editedArray);

    // Idents the library no longer knows count as absent.
    TypeChoice storedA, storedB;
    // Kept apart from storedA, which stays empty when the stored ident is unknown; the subwoofer
    // test at the end needs the count either way.
    int storedCountA = 0;
    if (editedLine) {
        const LineArray::DesignerSettings stored = editedLine->designerSettings();
        storedCountA = stored.topSpeakerCount;
        if (const ZokDefinitionFile* product = library->findByIdent(stored.speakerTypeA))
            storedA = {product, stored.speakerOpModeTypeA, stored.topSpeakerCount};
        if (const ZokDefinitionFile* product = library->findByIdent(stored.speakerTypeB))
            storedB = {product, stored.speakerOpModeTypeB, stored.bottomSpeakerCount};
    }

    // The columns of a group are flattened into one list, so two columns of four modules count as
    // eight.
    std::vector<LineArrayItem*> items;
    if (editedGroup) {
        for (const LineArray* column : editedGroup->columns())
            items.insert(items.end(), column->items().begin(), column->items().end());
    } else if (editedLine) {
        items = editedLine->items();
    }
    // The first speaker product met becomes a, the next different one b, and a third is ignored: X
    // X Y X Z gives a = X with 3 and b = Y with 1. The mode is that of the type's first module.
    TypeChoice a, b;
    FrameChoice frames[2];
    int framesFound = 0;
    for (const LineArrayItem* item : items) {
        const ZokDefinitionFile* product = item->definition();
        if (!product)
            continue;
        if (const Speaker* speaker = item->speaker()) {
            if (!a.product)
                a = {product, speaker->operatingMode(), 1};
            else if (product == a.product)
                ++a.count;
            else if (!b.product)
                b = {product, speaker->operatingMode(), 1};
            else if (product == b.product)
                ++b.count;
        } else if (item->hangStyle() && framesFound < 2) {
            frames[framesFound++] = {product, item->hangStyle()->currentMode().name};
        }
    }
    // The stored order of the two types wins over the order in the array.
    if ((a.product && a.product == storedB.product) || (b.product && b.product == storedA.product))
        std::swap(a, b);
    // Has to follow the swap, because each type is compared with the stored type of the same
    // letter only.
    mergeStored(a, storedA);
    mergeStored(b, storedB);

    if (editedLine)
        setFinalPage(true);
    (editedArray->isFlown() ? w.flownRadioButton : w.groundStackRadioButton)->click();

    // The list is filtered by the mounting, so the button above must be set first. A null product
    // keeps the current selection if it is still listed.
    updateSpeakerAList(a.product);
    w.topSpeakerQuantitySpinBox->setValue(a.count);
    // A product that is no longer offered leaves another one selected, and the old mode name must
    // not be applied to that one.
    if (currentDefinition(w.topSpeakerComboBox) == a.product)
        selectText(w.topSpeakerOpModeComboBox, a.mode);
    // A missing frame selects the first entry, which is "None" for a product that hangs or stands
    // by itself.
    selectDefinition(w.flyBarComboBox, frames[0].frame);
    selectText(w.hangStyleComboBox, frames[0].hangMode);
    selectDefinition(w.bottomSpeakerComboBox, b.product);
    // Written after type A and its frame, because updateSpeakerBList resets this quantity.
    setSpeakerBQuantitySpinBox(b.count);
    if (currentDefinition(w.bottomSpeakerComboBox) == b.product)
        selectText(w.bottomSpeakerOpModeComboBox, b.mode);
    selectDefinition(w.flyBarTypebComboBox, frames[1].frame);
    selectText(w.hangStyleTypebComboBox, frames[1].hangMode);

    // The connector comes from the edited array, as the rebuild that makes the working array is
    // only requested below.
    updateSpeakerConnectionsList(editedLine ? getFirstABConnector(editedLine) : nullptr);
    const AbstractLineArray::Spacing space = editedArray->spacing();
    w.spaceXSpinBox->setValue(space[0]);
    w.spaceYSpinBox->setValue(space[1]);
    w.arrayNameLineEdit->setText(QString::fromStdString(editedArray->name()));

    if (editedLine || !editedGroup->columns().empty()) {
        const Point3D hang = editedArray->hangPoint(true);
        setHangPointXSpinBox(hang.x);
        setHangPointYSpinBox(hang.y);
        // A spin box clamps to its range, so each limit is moved before its value is set: a trim
        // of 6 m under an old maximum of 5 m would end up as 5 m.
        w.minTrimSpinBox->setMaximum(toDisplayLength(editedArray->hangMax()));
        setMinTrimSpinBox(editedArray->hangMin());
        w.maxHangSpinBox->setMinimum(toDisplayLength(editedArray->hangMin()));
        setMaxHangSpinBox(editedArray->hangMax());
        setSurfaceHeightBox(editedArray->stageHeight());
        setAimAngleValue(editedArray->aimAngle());
    }

    // A subwoofer block bound to its loudspeakers keeps the one module per cell.
    if (isColumnCapable() && hasSubwoofer() && storedCountA == 1 && hasAssignedModules()) {
        // storedCountA stays 0 for a group, so this concerns line arrays alone.
        for (QSpinBox* box : {w.spaceXSpinBox, w.spaceYSpinBox}) {
            box->setValue(1);
            box->setEnabled(false);
        }
    }
    // Requested last, so that the rebuild reads the finished set of choices.
    triggerAsyncUpdate(0, 0);
}

} // namespace zok
