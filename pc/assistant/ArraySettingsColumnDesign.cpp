// The column design of the array-settings page: a group of columns, each topped by
// its type's frame, with the wanted number of modules spread over the columns of
// each type from the middle outwards, and one preview group per type.

#include "assistant/ArraySettingsPage.h"

#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// One column of a frame (or of the product itself without one) in a group of its own.
std::unique_ptr<LineArrayGroup> previewGroup(const QString& frame, const QString& product)
{
    // The caller owns the returned group. The column is a plain pointer handed over with
    // addColumn, after which nothing here deletes it.
    auto group = std::make_unique<LineArrayGroup>(nullptr);
    auto* column = new LineArray(nullptr);
    column->addItemForProduct(frame, -1, false, false);
    column->addItemForProduct(product, -1, false, false);
    group->addColumn(column);
    return group;
}

// Returns an unowned column that the caller must give to a group or delete. It holds one item at
// most: the frame, or a first module when there is no frame. fitColumnModules counts that module
// later, so a frameless type with a quantity of 4 gets three more.
LineArray* startColumn(const QString& frame, const QString& product)
{
    auto* column = new LineArray(nullptr);
    column->addItemForProduct(frame.isEmpty() ? product : frame, -1, false, false);
    return column;
}

bool groupHolds(const LineArrayGroup& group, const QString& product)
{
    // An empty product counts as held. buildColumnDesign relies on this by passing an empty string
    // for a type with a quantity below 1, so that an unused type does not stop the edited group
    // from being taken over.
    if (product.isEmpty())
        return true;
    const std::vector<LineArrayItem*> items = group.getItems();
    return std::any_of(items.begin(), items.end(),
                       [&product](const LineArrayItem* item) { return item->productId() == product; });
}

int modulesOf(const LineArray& column, const QString& product)
{
    // Only speaker items are looked at, so frames and other rigging never enter the module count.
    const std::vector<LineArrayItem*> speakers = column.speakerItems(false);
    return int(std::count_if(speakers.begin(), speakers.end(),
                             [&product](const LineArrayItem* item) { return item->productId() == product; }));
}

// Which of n columns of a type the k-th step of a pass fills: the middle one first,
// then alternately to either side.
int columnInPass(int n, int k)
{
    const int c = int(std::floor(double(n) / 2.0 - 0.5));
    if (n % 2 != 0) {
        if (k > c)
            return 2 * k - 2 * c;
        return k < c ? 2 * c - 2 * k - 1 : 0;
    }
    return k > c ? 2 * k - 2 * c - 1 : 2 * c - 2 * k;
}

} // namespace

void ArraySettingsPage::buildColumnDesign(const ArrayStackDescription& stack, Previous& previous)
{
    // The former preview is read before the new one is built, because its first speaker tells
    // whether the upper type has changed. Without a former preview or a speaker in it the type
    // counts as changed.
    const LineArrayGroup* former = previous.upperPreview.get();
    const ZokDefinitionFile* formerProduct =
        former && !former->columns().empty() ? former->columns().front()->firstSpeakerDefinition() : nullptr;
    const bool productChanged = !formerProduct || formerProduct->ident != stack.upperProduct;

    upperPreviewGroup_ = previewGroup(stack.upperFlybar, stack.upperProduct);
    if (upperView)
        upperView->setLineArrayGroup(upperPreviewGroup_.get());
    // The trim is proposed again only for a new upper type. A rebuild caused by another field,
    // such as a quantity or a name, leaves the trim alone.
    if (productChanged)
        setMinimumTrimFromArray(upperPreviewGroup_->hangMin());
    lowerPreviewGroup_ = previewGroup(stack.lowerFlybar, stack.lowerProduct);
    if (lowerView)
        lowerView->setLineArrayGroup(lowerPreviewGroup_.get());

    // The last page edits the document's group in place when it still holds both
    // types; otherwise the design starts afresh.
    const auto* editedGroup = dynamic_cast<const LineArrayGroup*>(editedArray);
    // isFinalPage asks nextId, which for types that stand in columns gives -1 only when the edited
    // array has a network binding. The cast gives null for a new array or a line array, and both
    // then take the buildColumns path. The edited group itself is copied, and the fitting below
    // changes the copy.
    if (isFinalPage() && editedGroup
        && groupHolds(*editedGroup, stack.upperQuantity >= 1 ? stack.upperProduct : QString())
        && groupHolds(*editedGroup, stack.lowerQuantity >= 1 ? stack.lowerProduct : QString()))
        workingGroup_ = std::make_unique<LineArrayGroup>(*editedGroup);
    else
        buildColumns(stack);

    // Both paths meet here and the order matters. Frames come before modules, because
    // fitColumnModules recognises a column that has no module yet by its frame. Placing comes
    // last, because it reads back the height that the fitting left.
    workingGroup_->setName(w.arrayNameLineEdit->text().toStdString());
    fitColumnFrames(stack);
    fitColumnModules(stack.upperProduct, stack.upperOperatingMode, stack.upperFlybar, stack.upperQuantity);
    fitColumnModules(stack.lowerProduct, stack.lowerOperatingMode, stack.lowerFlybar, stack.lowerQuantity);
    placeColumnGroup();
}

void ArraySettingsPage::buildColumns(const ArrayStackDescription& stack)
{
    // With neither type wanted the group stays without columns. The fitting steps cope with that:
    // they loop over no columns, and modules are added only when a column was found.
    workingGroup_ = std::make_unique<LineArrayGroup>(nullptr);
    const bool upper = stack.upperQuantity >= 1 && !stack.upperProduct.isEmpty();
    const bool lower = stack.lowerQuantity >= 1 && !stack.lowerProduct.isEmpty();
    if (upper && lower) {
        LineArray* first = startColumn(stack.upperFlybar, stack.upperProduct);
        LineArray* second = startColumn(stack.lowerFlybar, stack.lowerProduct);
        // The first column has to be in the group before the second is inserted, since
        // insertArrayAt takes it as the neighbour to stand beside.
        workingGroup_->addColumn(first);
        // A column that cannot stand beside the first one stays out of the design.
        if (!workingGroup_->insertArrayAt(second, first, 0, true))
            delete second;
    } else if (upper) {
        workingGroup_->addColumn(startColumn(stack.upperFlybar, stack.upperProduct));
    } else if (lower) {
        workingGroup_->addColumn(startColumn(stack.lowerFlybar, stack.lowerProduct));
    }
}

void ArraySettingsPage::fitColumnFrames(const ArrayStackDescription& stack)
{
    LineArrayGroup& group = *workingGroup_;
    for (LineArray* column : group.columns()) {
        const LineArrayItem* first = column->firstItem();
        const bool framed = first && !first->speaker();
        const bool lowerType = framed && first->productId() != stack.upperFlybar;
        const QString& wanted = lowerType ? stack.lowerFlybar : stack.upperFlybar;
        if (wanted.isEmpty()) {
            // Only a frame goes: a column's first module is never taken for one.
            if (framed)
                column->removeItems(0, 0, false);
            continue;
        }
        // The new frame belongs to this method until insertItem accepts it, hence the delete on
        // refusal. The column then keeps what it had, and the loop goes on with the next one.
        auto* frame = new LineArrayItem(nullptr, wanted);
        if (HangStyle* style = frame->hangStyle())
            style->setStyle(lowerType ? stack.lowerHangStyle : stack.upperHangStyle);
        // The hang point is noted before the exchange because a different frame can move it. If
        // its height goes from 8000 to 8150, the group's hang point is raised by the same 150; if
        // it stays put, the group is not touched.
        const Point3D before = column->hangPoint(true);
        if (!column->insertItem(frame, 0, framed, false, false)) {
            delete frame;
            continue;
        }
        // The group's reference follows the column.
        const Point3D after = column->hangPoint(true);
        if (after != before)
            group.setPosition(group.hangPoint(true) + (after - before), false);
    }
}

void ArraySettingsPage::fitColumnModules(const QString& product, const QString& mode, const QString& frame, int wanted)
{
    if (product.isEmpty())
        return;
    LineArrayGroup& group = *workingGroup_;
    // A lambda rather than one list, because the removal loop below takes whole columns out of the
    // group and must not go on with pointers to them.
    const auto typeColumns = [&] {
        std::vector<LineArray*> columns;
        for (LineArray* column : group.columns()) {
            const LineArrayItem* first = column->firstItem();
            const std::vector<LineArrayItem*> speakers = column->speakerItems(false);
            // The frame test finds columns that hold a frame but no module yet. An empty frame is
            // excluded so that it is never compared as an ident, and the last test finds columns
            // whose frame differs from the chosen one.
            if ((first && (first->productId() == product || (!frame.isEmpty() && first->productId() == frame)))
                || (!speakers.empty() && speakers.front()->productId() == product))
                columns.push_back(column);
        }
        return columns;
    };
    int count = 0;
    for (const LineArray* column : group.columns())
        count += modulesOf(*column, product);

    const std::vector<LineArray*> columns = typeColumns();
    const int n = int(columns.size());
    // Each pass offers every column of the type one module at most. For 8 modules over three empty
    // columns that accept them all, the passes add 3, 3 and 2. Without a column the loop is not
    // entered.
    while (count < wanted && n > 0) {
        bool added = false;
        for (int k = 0; k < n && count < wanted; ++k) {
            if (columns[size_t(columnInPass(n, k))]->addItemForProduct(product, -1, false, true)) {
                ++count;
                added = true;
            }
        }
        // When a whole pass adds nothing, no column takes another module, and the loop would
        // otherwise never end. The design then holds fewer modules than wanted.
        if (!added)
            break;
    }
    // The front column is emptied first. With two columns of 3 and 2 wanted, the first goes from 3
    // to 1, then leaves as a whole, and the second gives up one module.
    while (count > wanted) {
        const std::vector<LineArray*> remaining = typeColumns();
        if (remaining.empty())
            break;
        LineArray* column = remaining.front();
        const int modules = modulesOf(*column, product);
        // A column down to its last module goes together with its frame. One that holds no module
        // of the type goes too and leaves the count unchanged, but the loop still ends because the
        // list of columns gets shorter.
        if (modules <= 1) {
            count -= modules;
            group.removeArray(column);
            continue;
        }
        const std::vector<LineArrayItem*> items = column->items();
        int last = int(items.size()) - 1;
        // At least two modules are present here, so the search from the bottom finds one. Items of
        // other idents below it are passed over and stay.
        while (last >= 0 && items[size_t(last)]->productId() != product)
            --last;
        if (!column->removeItems(last, last, false))
            break;
        --count;
    }

    // This runs over the whole group, so modules copied from an edited group take the chosen mode
    // as well as those just added.
    for (LineArrayItem* item : group.speakerItems(false))
        if (item->productId() == product)
            item->speaker()->setOperatingMode(mode, true);
}

void ArraySettingsPage::placeColumnGroup()
{
    LineArrayGroup& group = *workingGroup_;
    const float x = fromDisplayLength(float(w.hangPointXSpinBox->value()));
    const float y = fromDisplayLength(float(w.hangPointYSpinBox->value()));
    if (group.isGroundStacked()) {
        group.setHangPoint(Point3D());
        group.setHangPoint({x, y, fromDisplayLength(float(w.surfaceHeightSpinBox->value()))});
    } else {
        // The form supplies only x and y for a flown group. The height is read back from the
        // group, which keeps any shift made in fitColumnFrames.
        group.setHangPoint({x, y, group.hangPoint(true).z});
    }
}

} // namespace zok
