/*
 * Runs the array wizard to insert a new line array or edit an existing one. For an insert, the
 * triggering action may name a product or a network device; from that a starting array is built,
 * with owned rigging where the product needs it, and wrapped in a group where its definition calls
 * for one. The wizard works on that starting array, and its result joins the model only after the
 * dialog is accepted. Editing hands the wizard the selected array and then replaces that array
 * with the result.
 */
#include "shell/Sonoplexis.h"

#include "assistant/ArrayWizard.h"
#include "core/SelectionManager.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/SafetyData.h"
#include "definitions/ZokDefinitionFile.h"
#include "designview/DesignView.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/dante/DanteManager.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The air-loss intensity an array of a steerable product dropped from the
// network starts with.
constexpr float droppedArrayAirlossIntensity = 5.0f;

// Switches the style to its first mode of the wanted kind when its current mode
// is not.
void preferHangMode(zok::HangStyle* style, bool buildup)
{
    // A null style is accepted, so callers can pass the result of firstHangStyle without checking
    // it.
    if (!style || style->currentMode().buildup == buildup)
        return;
    // The first match in the style's own order wins. If no mode is of the wanted kind, the style
    // keeps the mode it has.
    for (const zok::HangMode& mode : style->modes())
        if (mode.buildup == buildup) {
            style->setStyle(mode.name);
            return;
        }
}

// Null when the array holds no first item.
zok::HangStyle* firstHangStyle(const zok::LineArray& array)
{
    const zok::LineArrayItem* first = array.firstItem();
    return first ? first->hangStyle() : nullptr;
}

// An empty list counts as wholly owned, so a connection that needs no adapter passes.
bool allOwned(const QStringList& idents, const QStringList& inventory)
{
    return std::all_of(idents.begin(), idents.end(), [&](const QString& ident) { return inventory.contains(ident); });
}

// The first owned rigging of the mounting, in ascending ident order, that
// carries the product over a wholly owned chain: the rigging, the chain and the
// product go into the array. False when none does.
bool carryWithOwnedRigging(zok::LineArray& array, const QString& product, const QStringList& inventory, bool flown)
{
    const zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance();
    zok::DefinitionLibrary::IdentSet riggings;
    // Fills riggings with the candidates for one mounting, flown or ground; startingArray calls
    // once for each mounting it wants to try.
    library->anyFramesFor(product, riggings, flown, false);
    for (const QString& rigging : riggings) {
        // The product itself is skipped if it turns up among its own riggings, as it would
        // otherwise be added twice.
        if (rigging == product || !inventory.contains(rigging))
            continue;
        std::vector<QStringList> chains;
        library->connectionPaths(rigging, product, chains, flown);
        // The first path whose parts are all in the inventory is taken, not the shortest one. A
        // single missing adapter rules out the whole path.
        const auto chain = std::find_if(
            chains.begin(), chains.end(), [&](const QStringList& idents) { return allOwned(idents, inventory); });
        if (chain == chains.end())
            continue;
        // Nothing is added before a complete chain is found, so a failed search leaves the array
        // empty and the caller can search again for the other mounting. The order is rigging,
        // adapters, product.
        array.addItemForProduct(rigging, -1, false, false);
        for (const QString& adapter : *chain)
            array.addItemForProduct(adapter, -1, false, false);
        array.addItemForProduct(product, -1, false, false);
        // A flown array wants a mode without build-up, a ground one a build-up mode: flown false
        // passes true.
        preferHangMode(firstHangStyle(array), !flown);
        return true;
    }
    return false;
}

// A group when the product of the first item is rated for rigging loads in the
// array's mounting, or is a steerable product stacked on the ground.
bool startsInGroup(const zok::LineArray& array)
{
    const zok::LineArrayItem* first = array.firstItem();
    const zok::ZokDefinitionFile* definition =
        first ? zok::DefinitionLibrary::instance()->findByIdent(first->productId()) : nullptr;
    if (!definition)
        return false;
    const bool flown = array.isFlown();
    // Only stresses for the array's own mounting count. A flown array needs one with
    // show_ground_up false, a ground stack one with show_ground_up true; having stresses for the
    // other mounting alone does not lead to a group.
    if (definition->safetyData) {
        const auto& stresses = definition->safetyData->stresses;
        if (std::any_of(stresses.begin(), stresses.end(),
                [flown](const zok::SafetyStress& stress) { return stress.show_ground_up != flown; }))
            return true;
    }
    return !flown && definition->acousticData && definition->acousticData->steerable;
}

} // namespace

// Returns null, with built false, for an empty or unknown product and for one that can be neither
// placed alone nor carried by owned rigging. Otherwise the caller owns the returned array and
// built is true.
std::unique_ptr<zok::LineArray> Sonoplexis::startingArray(const QString& product, bool& built) const
{
    built = false;
    const zok::ZokDefinitionFile* definition =
        product.isEmpty() ? nullptr : zok::DefinitionLibrary::instance()->findByIdent(product);
    if (!definition)
        return nullptr;
    auto array = std::make_unique<zok::LineArray>();
    const auto& modes = definition->hangModes;
    const bool stackable =
        std::any_of(modes.begin(), modes.end(), [](const zok::HangMode& mode) { return mode.buildup; });
    bool groundStacked = false;
    // A product with at least one mode that is not build-up is placed alone, with no look at the
    // inventory. A product without hang modes takes the other branch.
    if (std::any_of(modes.begin(), modes.end(), [](const zok::HangMode& mode) { return !mode.buildup; })) {
        array->addItemForProduct(product, -1, false, false);
    } else {
        const QStringList inventory = setting("inventory").toStringList();
        // Owned flying rigging comes first, even for a product that could stack. Failing that, a
        // stackable product stands alone, and only one that cannot stack is tried on ground
        // rigging.
        if (!carryWithOwnedRigging(*array, product, inventory, true)) {
            if (stackable)
                array->addItemForProduct(product, -1, false, false);
            else if (carryWithOwnedRigging(*array, product, inventory, false))
                groundStacked = true;
            else
                return nullptr;
        }
    }
    // A stack carried by ground rigging keeps its build-up mode.
    if (!groundStacked)
        preferHangMode(firstHangStyle(*array), false);
    built = true;
    return array;
}

void Sonoplexis::insertArray()
{
    if (!currentModel())
        return;
    QString product;
    QString deviceName;
    QString deviceId;
    // sender() is null when the method is called directly rather than through a signal; the
    // product then stays empty and the wizard opens without a starting array.
    const auto* action = qobject_cast<const QAction*>(sender());
    if (action && action->data().userType() == QMetaType::QString) {
        product = action->data().toString();
        // The action's string is first taken as an owned product. Only when the inventory lacks it
        // is it looked up as a network device, whose specifics then supply the product name.
        if (!setting("inventory").toStringList().contains(product)) {
            const zok::DanteManager* dante = zok::DanteManager::existingInstance();
            const zok::DanteDevice* device = dante ? dante->findDeviceById(product) : nullptr;
            if (device && device->specifics()) {
                // The string is kept here before product is overwritten. From now on a non-empty
                // deviceName marks the array as coming from a network device.
                deviceName = product;
                product = device->specifics()->productName();
                deviceId = device->defaultName();
            }
        }
    }
    bool built = false;
    std::unique_ptr<zok::LineArray> array = startingArray(product, built);
    // A known product that cannot be built ends the command here. An empty or unknown one goes on,
    // and the wizard starts with no array.
    if (!product.isEmpty() && zok::DefinitionLibrary::instance()->findByIdent(product) && !built)
        return;
    std::unique_ptr<zok::LineArrayGroup> group;
    if (array && startsInGroup(*array)) {
        group = std::make_unique<zok::LineArrayGroup>();
        // The group takes over the array only if the insertion succeeds, so the pointer is
        // released after it. If it fails, the group is dropped and the array starts on its own.
        if (group->insertArrayAt(array.get(), nullptr, 0, true))
            array.release();
        else
            group.reset();
    }
    // This pointer only borrows what group or array owns. Both are declared before the wizard and
    // so outlive it.
    zok::AbstractLineArray* starting = group ? static_cast<zok::AbstractLineArray*>(group.get()) : array.get();
    if (!deviceName.isEmpty() && starting) {
        std::vector<zok::NetworkDanteDevice*> bindings;
        zok::node::findDescendants(*starting, bindings);
        // Only the first binding found is given the device; further ones in the array are left as
        // they are.
        if (!bindings.empty() && bindings.front())
            bindings.front()->setDevice(deviceId.toStdString(), deviceName.toStdString());
    }
    zok::ArrayWizard wizard(currentModel(), this, designViewWidget, starting);
    if (wizard.exec() != QDialog::Accepted)
        return;
    zok::AbstractLineArray* result = wizard.resultArray();
    if (!result)
        return;
    currentModel()->addArray(result);
    // Applies only to arrays that began from a network device and still hold a steerable item
    // after the wizard. The fractions are reset before the starting intensity is set.
    if (result->hasSteerableItem() && !deviceName.isEmpty()) {
        result->resetAirlossFractions();
        result->changeAirlossIntensity(droppedArrayAirlossIntensity);
    }
}

void Sonoplexis::editArray()
{
    // Does nothing unless exactly one array is selected.
    const std::vector<zok::AbstractLineArray*> arrays = zok::SelectionManager::instance()->selectedLineArrays();
    if (arrays.size() == 1)
        editArrayWizard(arrays.front());
}

void Sonoplexis::editArrayWizard(zok::AbstractLineArray* array)
{
    if (!currentModel() || !array)
        return;
    // The message does not stop the edit: whichever button closes it, the wizard follows. Only
    // "Unassign All" removes the assignments first.
    if (array->hasNetworkBinding()) {
        const std::unique_ptr<QMessageBox> box = initThemedMessageBox(this);
        box->setIcon(QMessageBox::Information);
        box->setWindowTitle(tr("Edit Array With Assigned Modules"));
        box->setText(tr("This Array Contains Assigned Modules."));
        box->setInformativeText(tr("Some properties of this array will not be "
                                  "modifiable unless all modules are unassigned."));
        QPushButton* unassign = box->addButton(tr("Unassign All"), QMessageBox::DestructiveRole);
        // The default button keeps the assignments, so pressing Enter does not unassign anything.
        box->setDefaultButton(box->addButton(tr("Ok"), QMessageBox::RejectRole));
        box->exec();
        if (box->clickedButton() == unassign)
            unassignLineArray(array);
    }
    zok::ArrayWizard wizard(currentModel(), this, designViewWidget, array);
    wizard.setWindowTitle(wizard.windowTitle() + QStringLiteral(" - ") + QString::fromUtf8(array->name().c_str()));
    if (wizard.exec() != QDialog::Accepted)
        return;
    zok::AbstractLineArray* result = wizard.resultArray();
    if (!result)
        return;
    // The old array stays in the model until this point, so a cancelled wizard or a null result
    // replaces nothing.
    currentModel()->replaceArrayKeepingLinks(array, result);
}
