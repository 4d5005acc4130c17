/*
 * Supplies the product, cardioid and read-only rows for one place in a line array, along with the
 * checks on which other rows depend. Array, group and definition are looked up through the current
 * item on each call, so they follow when a product change puts another item in its place. Choosing
 * a product relies on the index map left by the last product list, whereas choosing a cardioid
 * option fetches the options anew. The product list is the overlap of what fits under the item
 * above and what fits over the item below, cut down to the inventory. The device summaries stay
 * empty unless the item is an internal DMV L with a speaker.
 */
#include "shell/properties/LineArrayItemViewModelObject.h"

#include "assistant/services/Param.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductLineRules.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "shell/properties/ArrayRows.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const cardioidPrefix = "Cardioid";
const char* const airLossEnableName = "ePID_AIRLOSS_EQ_ENABLE";
const char* const airLossFrequencyName = "ePID_AIRLOSS_EQ_FREQ";
constexpr double hertzPerKilohertz = 1000.0;
const char* const flatThrow = "1";

// Whether every item may join the next: the joint below the top item by the flybar
// flag, every lower one by the speaker flag, each for the mounting given.
bool allJoin(const zok::LineArray& array, bool flown)
{
    const std::vector<zok::LineArrayItem*> items = array.getItems(false);
    // Written as i + 1 < size because the size is unsigned: subtracting one from an empty list
    // would wrap round. Arrays of no or one item have no joint and count as joining.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const bool inverted = i == 0 ? array.hangInvertsFlybar() : array.hangInvertsSpeakers();
        if (!items[i]->canConnect(*items[i + 1], flown, inverted))
            return false;
    }
    return true;
}

// The products that may take the top place: those that hang or stack as the array
// does, or any with hang modes while the array's items join as they stand.
zok::DefinitionLibrary::IdentSet topProducts(const zok::LineArray& array)
{
    const bool stacked = array.isGroundStacked();
    const bool joined = allJoin(array, stacked);
    zok::DefinitionLibrary::IdentSet idents;
    for (const auto& [ident, product] : zok::DefinitionLibrary::instance()->definitions()) {
        if (product->hangModes.isEmpty())
            continue;
        // One mode with the wanted mounting is enough. Products without hang modes were skipped
        // above, so they stay out even when the items join.
        const bool mounts = std::any_of(product->hangModes.begin(), product->hangModes.end(),
                                        [stacked](const zok::HangMode& mode) { return mode.buildup == stacked; });
        if (mounts || joined)
            idents.insert(ident);
    }
    return idents;
}

// Stands in for the lower limit when no item follows, so that the intersection in productNames
// keeps whatever the place above allows.
zok::DefinitionLibrary::IdentSet allProducts()
{
    zok::DefinitionLibrary::IdentSet idents;
    for (const auto& entry : zok::DefinitionLibrary::instance()->definitions())
        idents.insert(entry.first);
    return idents;
}

// A device parameter as a number, read by its type.
double numberOf(const zok::Param& param)
{
    const zok::ParamValue value = param.value();
    switch (value.kind()) {
    case zok::ParamValue::FloatTag:
        return value.floatPayload();
    case zok::ParamValue::BoolTag:
        return value.boolPayload() ? 1.0 : 0.0;
    // Kinds other than float and boolean are read through the integer payload, so a new kind with
    // another payload needs its own case.
    default:
        return value.intPayload();
    }
}

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

} // namespace

LineArrayItemViewModelObject::LineArrayItemViewModelObject(zok::LineArrayItem* item)
    : item_(item)
{
}

zok::LineArray* LineArrayItemViewModelObject::array() const
{
    return item_->parentArray();
}

zok::LineArrayGroup* LineArrayItemViewModelObject::group() const
{
    return zok::findParentLineArrayGroup(item_);
}

const zok::ZokDefinitionFile* LineArrayItemViewModelObject::definition() const
{
    return item_->definition();
}

// True implies that array() is not null; isProductEditable and stackModeNames use the array
// without a check of their own on the strength of that. An item outside an array is not first.
bool LineArrayItemViewModelObject::isFirstItem() const
{
    const zok::LineArray* owner = array();
    return owner && owner->indexOfItem(item_) == 0;
}

bool LineArrayItemViewModelObject::isItemEditable() const
{
    return !isHeldInPlace(*item_);
}

bool LineArrayItemViewModelObject::isProductEditable() const
{
    const zok::LineArray* owner = array();
    // The first test must stay on the left: it short-circuits when there is no array, before owner
    // is dereferenced. The top item of an array inside a group keeps its product.
    const bool groupTop = isFirstItem() && dynamic_cast<const zok::LineArrayGroup*>(owner->parent());
    return isItemEditable() && !groupTop;
}

bool LineArrayItemViewModelObject::isNetworkBound() const
{
    return zok::isNetworkBound(item_);
}

bool LineArrayItemViewModelObject::isCardioidProduct() const
{
    const zok::ZokDefinitionFile* product = definition();
    return product && zok::isDmvSubwoofer(*product);
}

bool LineArrayItemViewModelObject::isCardioidEditable() const
{
    return isItemEditable() && isCardioidProduct();
}

bool LineArrayItemViewModelObject::hasSubwooferSpeaker() const
{
    // Judged by the definition behind the speaker, not by the item's own. Without a speaker
    // definition or acoustic data the answer is no, so the orientation row tests for a missing
    // speaker separately.
    const zok::ZokDefinitionFile* product = zok::LineArrayItem::definitionOfParent(item_->speaker());
    return product && product->acousticData && product->acousticData->type == zok::AcousticType::Subwoofer;
}

bool LineArrayItemViewModelObject::isInternalDmvL() const
{
    const zok::ZokDefinitionFile* product = definition();
    return item_->speaker() && isInternalMode() && product && zok::isDmvLModel(*product);
}

QStringList LineArrayItemViewModelObject::productNames() const
{
    // Cleared before the early returns, so an item without an array, or not found in it, leaves no
    // idents from an earlier list for setProduct to pick up.
    products_.clear();
    const zok::LineArray* owner = array();
    if (!owner)
        return {};
    const std::vector<zok::LineArrayItem*> items = owner->getItems(false);
    const int position = owner->indexOfItem(item_);
    if (position < 0)
        return {};
    const zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance();
    const bool flown = owner->isFlown();
    // The products that may hang below the item above. The joint between items 0 and 1 goes by the
    // flybar flag and lower joints by the speaker flag, so here the flybar case is position 1.
    const zok::DefinitionLibrary::IdentSet above =
        position > 0 ? library->connectionIdents(items[size_t(position - 1)]->productName(), flown,
                                                 position == 1 ? owner->hangInvertsFlybar()
                                                               : owner->hangInvertsSpeakers())
                     : topProducts(*owner);
    // The products that accept the item below. This looks at the joint under the item, so the
    // flybar case is position 0. For position 1 of three items, the upper joint uses the flybar
    // flag and this one the speaker flag.
    const zok::DefinitionLibrary::IdentSet below =
        position + 1 < int(items.size())
            ? library->definitionsListing(items[size_t(position + 1)]->productName(), flown,
                                          position == 0 ? owner->hangInvertsFlybar() : owner->hangInvertsSpeakers())
            : allProducts();
    zok::DefinitionLibrary::IdentSet candidates;
    // Both ranges must be sorted by the same order for this to work, which holds as both are
    // IdentSet; swapping in an unordered container for one of them would break it.
    std::set_intersection(above.begin(), above.end(), below.begin(), below.end(),
                          std::inserter(candidates, candidates.end()));

    const QStringList inventory = WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
    QStringList names;
    for (const QString& ident : candidates) {
        // Idents without a definition or outside the inventory are dropped before a row is
        // counted, which keeps rows and products_ in step. A current product that is not in the
        // inventory is missing here too, and product() then finds -1.
        const zok::ZokDefinitionFile* product = library->findByIdent(ident);
        if (!product || !inventory.contains(product->ident))
            continue;
        // Stored before the name is appended, when the size of the list is the number of the new
        // row.
        products_[names.size()] = product->ident;
        names << product->display_name;
    }
    return names;
}

AbstractViewModelObject::ComboOption LineArrayItemViewModelObject::product() const
{
    return ComboOption(productNames().indexOf(item_->productDisplayName()));
}

void LineArrayItemViewModelObject::setProduct(ComboOption index)
{
    zok::LineArray* owner = array();
    if (index < 0 || !owner)
        return;
    const auto entry = products_.find(index);
    const QString ident = entry == products_.end() ? QString() : entry->second;
    const int position = owner->indexOfItem(item_);
    if (!owner->addItemForProduct(ident, position, true, true))
        return;
    // The place now holds another item, so the pointer is read again; keeping the old one would
    // leave the rows on the replaced item. If the position was unknown, the last item of the array
    // is taken. When the call above fails, item_ stays as it was.
    item_ = position < 0 ? owner->items().back() : owner->itemAt(position);
}

AbstractViewModelObject::ComboOption LineArrayItemViewModelObject::cardioid() const
{
    const zok::Speaker* speaker = item_->speaker();
    // Zero is the result without a speaker, for a product that is not cardioid and when no option
    // is set.
    const zok::Modifier* option =
        speaker && isCardioidProduct() ? speaker->currentModifierOption(zok::Speaker::cardioidType) : nullptr;
    return ComboOption(option ? option->value.toInt() : 0);
}

// The speaker leaves the prefix to the caller, which shows the options without it
// whatever its case.
QStringList LineArrayItemViewModelObject::cardioidNames() const
{
    QStringList names;
    const QLatin1String prefix(cardioidPrefix);
    // The order of the options is kept and none is left out, because setCardioid applies the row
    // number to the same list with its full names. An option such as "CARDIOID 100" shows as
    // "100".
    for (const QString& option : zok::Speaker::cardioidOptions(item_->speaker(), false))
        names << (option.startsWith(prefix, Qt::CaseInsensitive) ? option.mid(prefix.size()).trimmed() : option);
    return names;
}

void LineArrayItemViewModelObject::setCardioid(ComboOption index)
{
    zok::Speaker* speaker = item_->speaker();
    if (!speaker || !isCardioidProduct())
        return;
    const QStringList options = zok::Speaker::cardioidOptions(speaker, false);
    if (index >= 0 && index < options.size())
        speaker->applySetting(zok::Speaker::cardioidType, options.at(index), false);
}

double LineArrayItemViewModelObject::tilt() const
{
    const zok::LineArray* owner = array();
    return owner ? toDisplayAngle(owner->itemTilt(item_, true)) : 0.0;
}

QString LineArrayItemViewModelObject::rearText() const
{
    return item_->rearText();
}

QString LineArrayItemViewModelObject::frontText() const
{
    return item_->frontText();
}

QString LineArrayItemViewModelObject::bottomHeight() const
{
    // A rectangle may have a negative height, which puts y at its upper edge, so the lower of both
    // edges is taken: y 5 with height -2 gives 3.
    const QRectF bounds = item_->viewBounds(true, sideViewProjection);
    return formatLength(float(std::min(bounds.y(), bounds.y() + bounds.height())), 1);
}

QString LineArrayItemViewModelObject::throwSummary() const
{
    if (!isInternalDmvL())
        return {};
    // The check above has already established that there is a speaker, so it is used without a
    // test here and in airLossSummary.
    const zok::Speaker* speaker = item_->speaker();
    const QString state = onOff(speaker->isThrowEnabled());
    const QString boxes = speaker->settingText(zok::Speaker::throwType);
    if (boxes == QLatin1String(flatThrow))
        return tr("%1: Flat").arg(state);
    return tr("%1: %2 boxes").arg(state, boxes);
}

QString LineArrayItemViewModelObject::airLossSummary() const
{
    if (!isInternalDmvL())
        return {};
    const zok::Speaker* speaker = item_->speaker();
    zok::Param enable;
    zok::Param frequency;
    // A parameter the speaker does not offer reads as off, the same as one whose value is zero.
    const bool on = speaker->speakerParameterByName(QLatin1String(airLossEnableName), enable) && numberOf(enable) != 0.0;
    const double hertz =
        speaker->speakerParameterByName(QLatin1String(airLossFrequencyName), frequency) ? numberOf(frequency) : -1.0;
    // From 1000 on the value shows in kilohertz with two decimals, so 1250 reads "1.25 kHz". Below
    // that int() drops the fraction: 999.9 reads "999 Hz".
    if (hertz >= hertzPerKilohertz)
        return QStringLiteral("%1: %2 kHz").arg(onOff(on)).arg(hertz / hertzPerKilohertz, 0, 'f', 2);
    return QStringLiteral("%1: %2 Hz").arg(onOff(on)).arg(int(hertz));
}
