// The line design of the array-settings page: one column of the upper type below
// its frame, then the connector and the lower type. An edited array that begins
// with the upper type is the starting point, so that the splays and settings of
// its items that still fit survive a change of quantity or connector.

#include "assistant/ArraySettingsPage.h"

#include "core/Units.h"
#include "definitions/DefinitionLibrary.h"
#include "designview/ArrayPreview.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace zok {

namespace {

// What the working array held before the design changed it.
struct ItemScan
{
    // Product of the first speaker from the top; empty when the array has no speaker.
    QString top;
    // The first speaker product that differs from top.
    QString second;
    // The first item without a speaker that follows a module of the top product; the frame above
    // the modules is never taken for it.
    QString connector;
    // Index of the lowest module of the top product. For frame, A, A, link, B it is 2, with A as
    // top, B as second and link as connector.
    int lastTop = -1;
};

ItemScan scanItems(const LineArray& array)
{
    ItemScan scan;
    // An array with rigging but no speaker reports 0, so that lastTop + 1 is 1 and cutting from
    // there keeps the first item. An empty array keeps -1, which makes the same sum 0.
    if (array.itemCount() > 0)
        scan.lastTop = 0;
    bool topStarted = false;
    for (int i = 0; i < array.itemCount(); ++i) {
        const LineArrayItem* item = array.itemAt(i);
        const QString product = item->productId();
        if (!item->speaker()) {
            if (topStarted && scan.connector.isEmpty())
                scan.connector = product;
            continue;
        }
        if (scan.top.isEmpty())
            scan.top = product;
        // The first speaker has just become top, so it always lands in this branch.
        if (product == scan.top) {
            scan.lastTop = i;
            topStarted = true;
        } else if (scan.second.isEmpty()) {
            scan.second = product;
        }
    }
    return scan;
}

int lastIndexOf(const LineArray& array, const QString& product)
{
    // Searched from the bottom. A missing product gives -1, so adding one to the result yields 0,
    // the head of the array.
    for (int i = array.itemCount() - 1; i >= 0; --i)
        if (array.itemAt(i)->productId() == product)
            return i;
    return -1;
}

int countOf(const LineArray& array, const QString& product, int from = 0)
{
    int count = 0;
    for (int i = std::max(from, 0); i < array.itemCount(); ++i)
        if (array.itemAt(i)->productId() == product)
            ++count;
    return count;
}

void removeFrom(LineArray& array, int first)
{
    // A position past the end is ignored, so callers can pass the index below the last upper
    // module without checking that anything is there.
    if (first >= 0 && first < array.itemCount())
        array.removeItems(first, array.itemCount() - 1, false);
}

// The rigging above the first module.
QStringList leadingRigging(const LineArray& array)
{
    QStringList idents;
    // Stops at the first speaker, so the size of the list is also the index of the first module.
    // Without any speaker the list covers the whole array.
    for (int i = 0; i < array.itemCount() && !array.itemAt(i)->speaker(); ++i)
        idents << array.itemAt(i)->productId();
    return idents;
}

void setHangStyle(LineArrayItem* item, const QString& name)
{
    if (item && item->hangStyle())
        item->hangStyle()->setStyle(name);
}

// Where the next module of the upper type goes: below the last one, or below the
// rigging when there is none yet.
int nextTopPosition(const LineArray& array, const QString& product)
{
    // With frame, A, A, link, B the next A goes to index 3, above the link. With only a frame and
    // an adapter it goes to index 2.
    const int last = lastIndexOf(array, product);
    return last >= 0 ? last + 1 : int(leadingRigging(array).size());
}

} // namespace

void ArraySettingsPage::buildLineDesign(const ArrayStackDescription& stack, Previous& previous)
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const QString& upper = stack.upperProduct;
    const QString& lower = stack.lowerProduct;
    const bool ground = w.groundStackRadioButton->isChecked();
    const bool flown = !ground;

    // Starts equal to the present mounting, so an array built from nothing never counts as having
    // changed it.
    bool wasGround = ground;
    const auto* editedLine = dynamic_cast<const LineArray*>(editedArray);
    const std::vector<LineArrayItem*> editedSpeakers =
        editedLine ? editedLine->speakerItems(false) : std::vector<LineArrayItem*>();
    // Only an edited array whose first speaker is the upper type is taken over, and as a copy, so
    // the steps below leave the edited one alone. In all other cases the design starts from an
    // empty array.
    if (!editedSpeakers.empty() && editedSpeakers.front()->productId() == upper) {
        workingArray_ = std::make_unique<LineArray>(*editedLine);
        wasGround = editedLine->isGroundStacked();
    } else {
        workingArray_ = std::make_unique<LineArray>(nullptr);
    }
    LineArray& array = *workingArray_;
    array.setName(w.arrayNameLineEdit->text().toStdString());
    array.setAimAngle(fromDisplayAngle(float(w.aimAngleSpinBox->value())));

    // The lower type stays only when it is still the one chosen and, after a change
    // of mounting, still hangs below the upper type the same way.
    const ItemScan scan = scanItems(array);
    // The scan describes the array as it is now. Its lastTop is used only until the frame step,
    // which can shift the indices; after that, positions are looked up again with lastIndexOf.
    bool mismatch = false;
    if (scan.second == lower) {
        if (ground != wasGround && stack.lowerQuantity >= 1) {
            QStringList chain;
            const bool joined =
                library->findConnectionPath(upper, lower, chain, flown, array.hangInvertsSpeakers());
            const QStringList expected = joined && !chain.isEmpty() ? chain : QStringList{lower};
            // The items below the last upper module are compared in turn with the path for the new
            // mounting. With lastTop at 2, item 3 must be the first of the path and item 4 the
            // second. An array that ends too early is a mismatch too.
            for (int i = 0; i < expected.size() && !mismatch; ++i) {
                const LineArrayItem* item = array.itemAt(scan.lastTop + 1 + i);
                mismatch = !item || item->productId() != expected[i];
            }
            if (mismatch)
                removeFrom(array, scan.lastTop + 1);
        }
    } else {
        // Another lower type leaves together with its connector: everything below the last upper
        // module is cut. With lastTop at 2, items 0 to 2 remain.
        removeFrom(array, scan.lastTop + 1);
    }
    const ZokDefinitionFile* chosenConnector = currentDefinition(w.comboBoxConnectionsAB);
    // A change counts only if the array had a connector, something still hangs below the upper
    // modules and the box offers a choice. No chosen connector compares as an empty ident, so
    // dropping one counts as a change too.
    const bool connectorChanged = !scan.connector.isEmpty() && scan.lastTop + 1 < array.itemCount()
                                  && w.comboBoxConnectionsAB->count() > 0
                                  && (chosenConnector ? chosenConnector->ident : QString()) != scan.connector;

    if (stack.upperFlybar.isEmpty()) {
        if (array.itemCount() == 0) {
            array.addItemForProduct(upper, 0, false, false);
        } else {
            // Nothing stays above the first module of the upper type.
            int firstTop = 0;
            // For frame, adapter, A, A the search stops at 2 and items 0 and 1 go. If the upper
            // type is not found it runs to the end and the array is emptied, so the first item
            // read below may be null.
            while (firstTop < array.itemCount() && array.itemAt(firstTop)->productId() != upper)
                ++firstTop;
            if (firstTop > 0)
                array.removeItems(0, firstTop - 1, false);
        }
        LineArrayItem* top = array.firstItem();
        setHangStyle(top, stack.upperHangStyle);
        QStringList chain;
        if (top && top->productId() != upper
            && library->findConnectionPath(top->productId(), upper, chain, flown, array.hangInvertsFlybar(),
                                           array.hangInvertsSpeakers()))
            for (int i = 0; i < chain.size(); ++i)
                array.addItemForProduct(chain[i], 1 + i, false, false);
    } else {
        const bool hadFrame = array.firstItem() && !array.firstItem()->speaker();
        const HangMode sideMode = getCurrentHangMode(false);
        QStringList adapters;
        // True only when the frame needs something between itself and the modules. A frame with an
        // empty path is handled as a single item in the other branch.
        const bool adapted =
            stack.upperFlybar != upper
            && library->findConnectionPath(stack.upperFlybar, upper, adapters, flown, sideMode.invert_flybar,
                                           sideMode.invert_speakers)
            && !adapters.isEmpty();
        if (adapted) {
            // The frame with its adapters replaces the rigging above the modules
            // unless that is what it already is.
            if (leadingRigging(array) != QStringList{stack.upperFlybar} + adapters) {
                // Only the rigging above the first module is taken off, so the modules and their
                // settings stay for the new frame.
                if (hadFrame)
                    array.removeItems(0, int(leadingRigging(array).size()) - 1, false);
                // If the frame and adapters cannot go above what is there, the array is emptied
                // and they are tried again. The quantity loops further down then put the modules
                // back.
                if (!array.insertProducts(stack.upperFlybar, adapters, false)) {
                    array.removeItems(0, array.itemCount() - 1, true);
                    array.insertProducts(stack.upperFlybar, adapters, false);
                }
            }
        } else {
            // The frame belongs to this method until insertItem takes it; a refusal that is not
            // made good by the second attempt ends in the delete.
            auto* frame = new LineArrayItem(nullptr, stack.upperFlybar);
            setHangStyle(frame, stack.upperHangStyle);
            if (!array.insertItem(frame, 0, hadFrame, false, false)) {
                // A frame that cannot carry what is there starts the array afresh.
                if (hadFrame)
                    array.removeItems(0, array.itemCount() - 1, true);
                // The second attempt is made only after an old frame was there and the array was
                // emptied. Without an old frame the new one is dropped and the modules stay as
                // they are.
                if (!hadFrame || !array.insertItem(frame, 0, false, false, false))
                    delete frame;
            }
        }
    }

    // Counted afresh, because the frame step may have emptied the array.
    int countTop = countOf(array, upper);
    // The count is tested before the call, so no module is added once the quantity is reached. A
    // refused module ends the loop with fewer than wanted.
    while (!upper.isEmpty() && countTop < stack.upperQuantity
           && array.addItemForProduct(upper, nextTopPosition(array, upper), false, true))
        ++countTop;
    while (countTop > stack.upperQuantity) {
        // The lowest upper module goes first, so the splays and settings of those above it are
        // kept, and the lower type beneath it stays in the array.
        const int last = lastIndexOf(array, upper);
        if (last < 0 || !array.removeItems(last, last, false))
            break;
        --countTop;
    }

    // A connecting path is laid only when the joint has changed and the lower type is not among
    // the direct connections of the upper one. If it is, the quantity loop below adds its modules
    // without a path.
    if ((scan.second != lower || mismatch || connectorChanged) && stack.lowerQuantity >= 1 && !lower.isEmpty()
        && library->connectionIdents(upper, flown, array.hangInvertsSpeakers()).count(lower) == 0) {
        const QString start = chosenConnector ? chosenConnector->ident : upper;
        QStringList chain;
        if (library->findConnectionPath(start, lower, chain, flown, array.hangInvertsSpeakers())) {
            const int lastTop = lastIndexOf(array, upper);
            // Cutting starts at the old connector if one is found below the last upper module,
            // otherwise right beneath that module. For frame, A, A, link, B this is index 3, so
            // link and B go.
            int from = lastTop + 1;
            for (int i = from; !scan.connector.isEmpty() && i < array.itemCount(); ++i)
                if (array.itemAt(i)->productId() == scan.connector) {
                    from = i;
                    break;
                }
            // The old joint has to go first, because the connector and the path are appended at
            // the end of the array.
            removeFrom(array, from);
            if (chosenConnector)
                array.addItemForProduct(chosenConnector->ident, -1, false, false);
            for (const QString& member : chain)
                array.addItemForProduct(member, -1, false, false);
        }
    }
    // Repeated for all branches, because a frame that came in with its adapters has not been given
    // its style yet.
    setHangStyle(array.firstItem(), stack.upperHangStyle);

    if (stack.lowerQuantity == 0) {
        // Strips from the bottom until an upper module is last, which takes the connector away
        // along with the lower type.
        while (array.itemCount() > 0 && array.itemAt(array.itemCount() - 1)->productId() != upper)
            if (!array.removeItems(array.itemCount() - 1, array.itemCount() - 1, false))
                break;
    } else if (!lower.isEmpty()) {
        // Only items beneath the last upper module are counted, whatever stands above it.
        const auto lowerCount = [&] { return countOf(array, lower, lastIndexOf(array, upper) + 1); };
        int count = lowerCount();
        while (count < stack.lowerQuantity && array.addItemForProduct(lower, -1, false, true))
            ++count;
        // Counted again after each removal, because the last item need not be a module of the
        // lower type.
        while (lowerCount() > stack.lowerQuantity)
            if (!array.removeItems(array.itemCount() - 1, array.itemCount() - 1, false))
                break;
    }

    for (LineArrayItem* item : array.speakerItems(false)) {
        // The upper type is tested first, so if both types are the same product, all modules get
        // the upper mode.
        if (item->productId() == upper)
            item->speaker()->setOperatingMode(stack.upperOperatingMode, true);
        else if (item->productId() == lower)
            item->speaker()->setOperatingMode(stack.lowerOperatingMode, true);
    }

    const auto identOf = [](const ZokDefinitionFile* product) { return product ? product->ident : QString(); };
    // As in the column design, the trim is proposed only when the first speaker's product differs
    // from the former array's, or when there was no former array.
    if (!previous.array || identOf(previous.array->firstSpeakerDefinition()) != identOf(array.firstSpeakerDefinition()))
        setMinimumTrimFromArray(array.hangMin());
    // The limits are read from the form only after the trim step above, so that a trim changed
    // there reaches the array.
    array.setHangRange(fromDisplayLength(float(w.minTrimSpinBox->value())),
                       fromDisplayLength(float(w.maxHangSpinBox->value())));
    array.setStageHeight(fromDisplayLength(float(w.surfaceHeightSpinBox->value())));
    // The height is read back after the range and the stage height are set; the form gives only x
    // and y.
    array.setHangPoint({fromDisplayLength(float(w.hangPointXSpinBox->value())),
                        fromDisplayLength(float(w.hangPointYSpinBox->value())), array.hangPoint(true).z});

    if (upperView)
        upperView->setLineArray(&array);
    // The line design has no lower preview; the former one is about to go.
    if (lowerView)
        lowerView->setLineArrayGroup(nullptr);

    // The present settings are read, changed and written back, so the fields not set here keep
    // their values.
    LineArray::DesignerSettings settings = array.designerSettings();
    settings.speakerTypeA = selectedProductA();
    settings.speakerTypeB = selectedProductB();
    // These counts follow the order of choice, not the order of hanging: the top box belongs to
    // the first chosen type even when stackDescription places that type below the other.
    settings.topSpeakerCount = std::min(w.topSpeakerQuantitySpinBox->value(), LineArray::maxSpeakerCount);
    settings.bottomSpeakerCount = std::min(w.bottomSpeakerQuantitySpinBox->value(), LineArray::maxSpeakerCount);
    settings.speakerOpModeTypeA = w.topSpeakerOpModeComboBox->currentText();
    settings.speakerOpModeTypeB = w.bottomSpeakerOpModeComboBox->currentText();
    array.setDesignerSettings(settings);
    array.setSpacing(spacing());
}

} // namespace zok
