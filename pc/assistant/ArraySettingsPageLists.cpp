// The lists of the array-settings page: which products, operating modes, frames,
// hang styles and connectors the user may choose, from the definitions, the
// inventory and the choices already made.

#include "assistant/ArraySettingsPage.h"

#include "core/NaturalCompare.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductLineRules.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace zok {

namespace {

// Setting that names the type-B product suggested for a QK5 array.
const char* const qk5SubwooferSetting = "qk5GroundStackSubwoofer";
// Setting that lists ident prefixes of further products to be treated as poles.
const char* const polePrefixesSetting = "poleProductPrefixes";
constexpr int connectorHeightDecimals = 2;

bool allOwned(const QStringList& chain, const QStringList& owned)
{
    // An empty chain counts as owned, since it asks for no part at all.
    return std::all_of(chain.begin(), chain.end(), [&owned](const QString& ident) { return owned.contains(ident); });
}

// Whether the rigging from one product down to another, when there is any, is made
// of products the user owns.
bool chainOwned(const QString& from, const QString& to, bool flown, bool inverted, const QStringList& owned)
{
    QStringList chain;
    // When the search finds no path the pair passes; it is rejected only for a path with a part
    // the user lacks. Callers take the pairs from the library's connection lists.
    return !DefinitionLibrary::instance()->findConnectionPath(from, to, chain, flown, inverted)
           || allOwned(chain, owned);
}

bool isPoleConnector(const ZokDefinitionFile& connector)
{
    // The word may stand anywhere in the ident and in any case, whereas the prefixes below must
    // match the start exactly.
    if (connector.ident.contains(QLatin1String("pole"), Qt::CaseInsensitive))
        return true;
    const QStringList prefixes =
        WorkspaceSettings::instance()->value(QLatin1String(polePrefixesSetting)).toStringList();
    return std::any_of(prefixes.begin(), prefixes.end(), [&connector](const QString& prefix) {
        // Every ident starts with an empty prefix, so a blank entry in the setting would turn all
        // connectors into poles.
        return !prefix.isEmpty() && connector.ident.startsWith(prefix);
    });
}

// A pole tells its length, for poles of one kind come in several.
QString connectorText(const ZokDefinitionFile& connector)
{
    if (!isPoleConnector(connector))
        return connector.display_name;
    const std::vector<Point3D> corners = ArraySettingsPage::boxCorners(connector);
    // A pole without geometric data is shown with length 0.
    const float height = corners.empty() ? 0.0f : cornerExtentZ(corners);
    return QStringLiteral("%1 (%2)").arg(connector.display_name, formatLength(std::max(height, 0.0f),
                                                                               connectorHeightDecimals));
}

// Refills a mode box and keeps the chosen mode by name, so that a change of product does not lose
// a mode both products have. Without a product the box is emptied and disabled.
void fillOperatingModes(QComboBox* box, const ZokDefinitionFile* product)
{
    const QString remembered = box->currentText();
    box->clear();
    if (!product) {
        box->setEnabled(false);
        return;
    }
    box->setEnabled(true);
    // Products of this line take their entries from the profile options, even if they have
    // acoustic data too. A product with neither source leaves the box empty, which
    // updateSpeakerAList checks for.
    if (isDmvProductLine(*product)) {
        for (const auto& option : profileOptions(*product))
            box->addItem(option.second);
    } else if (product->acousticData) {
        for (const OperatingMode& mode : product->acousticData->operatingModes)
            box->addItem(mode.name);
    }
    // If the old name is gone, the first entry stays current, as Qt selects it when it is added to
    // an empty box.
    const int index = box->findText(remembered);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

// Read from the settings on each call, so a changed inventory takes effect the next time a list is
// rebuilt.
QStringList ArraySettingsPage::inventory()
{
    return WorkspaceSettings::instance()->value(QStringLiteral("inventory")).toStringList();
}

// Null means either an index out of range or an entry without a definition, such as "None".
// Callers that must tell the two apart look at markerRole.
const ZokDefinitionFile* ArraySettingsPage::definitionAt(const QComboBox* box, int index)
{
    if (index < 0 || index >= box->count())
        return nullptr;
    return box->itemData(index, Qt::UserRole).value<const ZokDefinitionFile*>();
}

const ZokDefinitionFile* ArraySettingsPage::currentDefinition(const QComboBox* box)
{
    return definitionAt(box, box->currentIndex());
}

// Throughout the page false stands for type A and true for type B.
QComboBox* ArraySettingsPage::frameBox(bool flybarB) const
{
    return flybarB ? w.flyBarTypebComboBox : w.flyBarComboBox;
}

QComboBox* ArraySettingsPage::hangStyleBox(bool flybarB) const
{
    return flybarB ? w.hangStyleTypebComboBox : w.hangStyleComboBox;
}

const ZokDefinitionFile* ArraySettingsPage::sideProduct(bool flybarB) const
{
    return currentDefinition(flybarB ? w.bottomSpeakerComboBox : w.topSpeakerComboBox);
}

// The hang style list and getCurrentHangMode both go through here, so the names shown and the
// modes looked up come from the same definition. Null when neither box has one.
const ZokDefinitionFile* ArraySettingsPage::hangSource(bool flybarB) const
{
    const ZokDefinitionFile* frame = currentDefinition(frameBox(flybarB));
    return frame ? frame : sideProduct(flybarB);
}

std::vector<Point3D> ArraySettingsPage::boxCorners(const ZokDefinitionFile& product)
{
    if (!product.geometricData)
        return {};
    return {product.geometricData->corners.begin(), product.geometricData->corners.end()};
}

// Acoustic data alone does not make a speaker: processors and amplifiers are excluded by their
// type, and rigging has no such data.
bool ArraySettingsPage::isSpeakerProduct(const ZokDefinitionFile& definition)
{
    return definition.acousticData && definition.acousticData->type != AcousticType::Processor
           && definition.acousticData->type != AcousticType::Amplifier;
}

// Asks the library for every provider, then drops those not owned and those reachable only through
// parts the user lacks. Depends on the mounting buttons, so lists built from it must be refilled
// when the mounting changes.
QStringList ArraySettingsPage::ownedProviders(const QString& product, const QStringList& owned) const
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const bool flown = isFlownChoice();
    DefinitionLibrary::IdentSet providers;
    library->anyFramesFor(product, providers, flown, false);
    QStringList kept;
    for (const QString& provider : providers) {
        if (!owned.contains(provider))
            continue;
        // One fully owned chain is enough. With the chains X-Y and Z, a user who owns Z keeps the
        // provider, while one who owns just X loses it. A provider for which the library reports
        // no chains is kept.
        std::vector<QStringList> chains;
        if (library->connectionPaths(provider, product, chains, flown)
            && std::none_of(chains.begin(), chains.end(),
                            [&owned](const QStringList& chain) { return allOwned(chain, owned); }))
            continue;
        kept << provider;
    }
    return kept;
}

bool ArraySettingsPage::canMount(const ZokDefinitionFile& product, const QStringList& owned, bool flown)
{
    // Hang modes of its own settle the question without any rigging.
    if (product.hasHangModes(flown))
        return true;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    DefinitionLibrary::IdentSet providers;
    library->anyFramesFor(product.ident, providers, flown, false);
    return std::any_of(providers.begin(), providers.end(), [&](const QString& ident) {
        // The product itself is skipped as a provider, because its own modes were tested above. A
        // provider must also be pure rigging, without acoustic data, and have hang modes.
        const ZokDefinitionFile* provider = ident == product.ident ? nullptr : library->findByIdent(ident);
        return provider && owned.contains(ident) && !provider->acousticData && !provider->hangModes.isEmpty();
    });
}

void ArraySettingsPage::fillSorted(QComboBox* box, std::vector<const ZokDefinitionFile*> products)
{
    // Equal names keep the order they came in. The vector is a copy, so the caller's order is
    // untouched.
    std::stable_sort(products.begin(), products.end(), [](const ZokDefinitionFile* a, const ZokDefinitionFile* b) {
        return naturalCompareLatin1(a->display_name, b->display_name) < 0;
    });
    // Entries are appended without clearing the box, which lets updateFlyBarList put "None" on top
    // first. They hold plain pointers, so the library's definitions must outlive them.
    for (const ZokDefinitionFile* product : products)
        box->addItem(product->display_name, QVariant::fromValue(product));
}

void ArraySettingsPage::selectDefinition(QComboBox* box, const ZokDefinitionFile* definition)
{
    // Falls back to the first entry, or to -1 in an empty box, when the definition is null or not
    // listed.
    int index = box->count() > 0 ? 0 : -1;
    for (int i = 0; definition && i < box->count(); ++i)
        if (definitionAt(box, i) == definition)
            index = i;
    box->setCurrentIndex(index);
}

void ArraySettingsPage::selectText(QComboBox* box, const QString& text)
{
    // An empty text is treated as no match and selects the first entry.
    const int index = text.isEmpty() ? -1 : box->findText(text);
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

// Refills the type-A box with owned speakers that can be mounted as chosen, reselects the
// preferred one by ident and then refreshes the operating modes.
void ArraySettingsPage::updateSpeakerAList(const ZokDefinitionFile* preferred)
{
    QComboBox* box = w.topSpeakerComboBox;
    // Must be read before clear(), which drops the selection.
    if (!preferred)
        preferred = currentDefinition(box);
    const QString preferredIdent = preferred ? preferred->ident : QString();
    // Clearing and adding entries change the current index; blocking keeps the connected slots
    // from running on those passing states.
    box->blockSignals(true);
    box->clear();

    const QStringList owned = inventory();
    const bool flown = isFlownChoice();
    std::vector<const ZokDefinitionFile*> listed;
    for (const auto& [ident, definition] : DefinitionLibrary::instance()->definitions()) {
        if (!isSpeakerProduct(*definition) || !owned.contains(ident))
            continue;
        if (!ownedProviders(ident, owned).isEmpty() || definition->hasHangModes(flown))
            listed.push_back(definition.get());
    }
    fillSorted(box, listed);
    // Adding the first entry made index 0 current. Going back to -1 while blocked makes the
    // selection below a real change, so currentIndexChanged is emitted even when index 0 is chosen
    // again.
    box->setCurrentIndex(-1);
    box->blockSignals(false);

    int index = box->count() > 0 ? 0 : -1;
    for (int i = 0; i < box->count(); ++i)
        if (definitionAt(box, i)->ident == preferredIdent)
            index = i;
    box->setCurrentIndex(index);
    updateSpeakerAOpModeList();
    // With no mode to choose, because there is no product or it has no modes, the product slot is
    // run directly. The index passed is -1 when the list is empty.
    if (w.topSpeakerOpModeComboBox->count() == 0)
        updateSpeakerAValue(box->currentIndex());
}

void ArraySettingsPage::updateSpeakerAList()
{
    updateSpeakerAList(nullptr);
}

void ArraySettingsPage::updateSpeakerAOpModeList()
{
    fillOperatingModes(w.topSpeakerOpModeComboBox, currentDefinition(w.topSpeakerComboBox));
}

void ArraySettingsPage::updateSpeakerBOpModeList()
{
    fillOperatingModes(w.bottomSpeakerOpModeComboBox, currentDefinition(w.bottomSpeakerComboBox));
}

// Collects candidates from speakers that connect below type A, speakers that connect above it and
// products that stand in columns beside its frame, then filters and sorts them. It reads type A,
// its frame, its hang style and the mounting, so those must be up to date. Unlike in the type-A
// list, signals are not blocked here, so slots connected to the box run during the refill.
void ArraySettingsPage::updateSpeakerBList()
{
    QComboBox* box = w.bottomSpeakerComboBox;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const ZokDefinitionFile* preferred = currentDefinition(box);
    box->clear();

    // Without a type A there is nothing to combine with: the list stays empty and
    // the type-B controls are disabled below.
    std::vector<const ZokDefinitionFile*> listed;
    if (const ZokDefinitionFile* a = currentDefinition(w.topSpeakerComboBox)) {
        const bool flown = isFlownChoice();
        // A ground-stacked QK5 array with the type-B quantity at 0 and no modules bound starts
        // with one type-B speaker.
        if (a->ident == QLatin1String(qk5Product)) {
            const bool stackedSubwoofer = w.groundStackRadioButton->isChecked()
                                          && w.bottomSpeakerQuantitySpinBox->value() == 0 && !hasAssignedModules();
            setSpeakerBQuantitySpinBox(stackedSubwoofer ? 1 : 0);
            // The setting is just a suggestion: it applies when no type B was selected, and an
            // ident that is not listed leaves the first entry chosen.
            if (!preferred)
                preferred = library->findByIdent(
                    WorkspaceSettings::instance()->value(QLatin1String(qk5SubwooferSetting)).toString());
        } else {
            // Resets the quantity, so a new type A does not inherit the count of the former type
            // B.
            setSpeakerBQuantitySpinBox(0);
        }

        const QStringList owned = inventory();
        // Taken from type A's current hang style; it decides which way up the modules are when
        // connections are searched downwards.
        const bool invertA = getCurrentHangMode(false).invert_speakers;
        DefinitionLibrary::IdentSet candidates;
        DefinitionLibrary::IdentSet below;
        library->acousticConnections(a->ident, below, flown, invertA);
        for (const QString& ident : below)
            if (owned.contains(ident) && chainOwned(a->ident, ident, flown, invertA, owned))
                candidates.insert(ident);
        // The reverse case, with the candidate above type A, so the chain is searched from the
        // candidate down. Both orientations are tried, whatever hang style is chosen.
        for (const bool inverted : {false, true}) {
            DefinitionLibrary::IdentSet above;
            library->acousticListing(a->ident, above, flown, inverted, inverted);
            for (const QString& ident : above)
                if (owned.contains(ident) && chainOwned(ident, a->ident, flown, inverted, owned))
                    candidates.insert(ident);
        }
        // Products that may stand in a column beside the upper frame.
        const QString frame = stackDescription().upperFlybar;
        for (const auto& [ident, definition] : library->definitions()) {
            if (frame.isEmpty() || !definition->connectionData)
                continue;
            // Each mounting has its own column map, keyed by the ident of the frame the product
            // may stand beside.
            const ColumnConnectionMap& columns =
                flown ? definition->connectionData->columnsTopDown : definition->connectionData->columnsGroundUp;
            if (columns.count(frame) == 0)
                continue;
            if (owned.contains(ident))
                candidates.insert(ident);
            // Rigging is no choice for type B itself, but the speakers it carries are: if R may
            // stand beside the frame and carries S and T, a user who owns S gets S as a candidate.
            if (!definition->acousticData) {
                for (const bool inverted : {false, true})
                    for (const QString& carried : library->connectionIdents(ident, flown, inverted))
                        if (owned.contains(carried))
                            candidates.insert(carried);
            }
        }
        for (const QString& ident : candidates) {
            const ZokDefinitionFile* candidate = library->findByIdent(ident);
            // Type A cannot be its own partner, and rigging idents gathered in the column search
            // are dropped here.
            if (candidate && candidate != a && isSpeakerProduct(*candidate))
                listed.push_back(candidate);
        }
    }

    fillSorted(box, listed);
    if (box->count() > 0) {
        // The first entry is the fallback; the loop replaces it if the preferred ident is still
        // listed.
        box->setCurrentIndex(0);
        for (int i = 0; preferred && i < box->count(); ++i)
            if (definitionAt(box, i)->ident == preferred->ident)
                box->setCurrentIndex(i);
    }
    const bool offered = box->count() > 0;
    box->setEnabled(offered);
    w.bottomSpeakerOpModeComboBox->setEnabled(offered);
    w.bottomSpeakerLabel->setEnabled(offered);
    w.bottomSpeakerQuantitySpinBox->setEnabled(offered && box->currentIndex() >= 0);
}

void ArraySettingsPage::updateFlyBarList(bool flybarB)
{
    QComboBox* box = frameBox(flybarB);
    const ZokDefinitionFile* rememberedFrame = currentDefinition(box);
    // "None" has no definition, so rememberedFrame is null for it just as for an empty box; the
    // marker tells them apart.
    const bool rememberedNone =
        box->currentIndex() >= 0 && box->itemData(box->currentIndex(), markerRole).toInt() == noFrameMarker;
    const ZokDefinitionFile* product = sideProduct(flybarB);
    box->clear();
    if (product) {
        const DefinitionLibrary* library = DefinitionLibrary::instance();
        QStringList candidates = ownedProviders(product->ident, inventory());
        // A product that hangs (or stands) by itself may go without a frame.
        if (product->hasHangModes(isFlownChoice())) {
            // "None" already stands for the product carrying itself, so its ident must not appear
            // as a frame as well.
            candidates.removeAll(product->ident);
            box->addItem(tr("None"));
            box->setItemData(0, noFrameMarker, markerRole);
        }
        std::vector<const ZokDefinitionFile*> frames;
        for (const QString& ident : candidates)
            if (const ZokDefinitionFile* frame = library->findByIdent(ident))
                frames.push_back(frame);
        fillSorted(box, frames);
        // "None" can only be at index 0. If it was chosen before but the new product needs a
        // frame, index 0 has no marker and the remembered frame, here null, leads to the first
        // frame.
        if (rememberedNone && box->itemData(0, markerRole).toInt() == noFrameMarker)
            box->setCurrentIndex(0);
        else
            selectDefinition(box, rememberedFrame);
    }
    // A single entry leaves nothing to choose, so the box is shown disabled.
    box->setEnabled(box->count() > 1);
}

void ArraySettingsPage::updateHangStyleList(bool flybarB)
{
    QComboBox* box = hangStyleBox(flybarB);
    const QString remembered = box->currentText();
    box->clear();
    // Reads the frame box, so updateFlyBarList has to run first when the product or the mounting
    // changes.
    if (const ZokDefinitionFile* source = hangSource(flybarB)) {
        const bool flown = isFlownChoice();
        // buildup marks modes for a ground stack: a flown array lists those where it is false, a
        // stacked one those where it is true.
        for (const HangMode& mode : source->hangModes)
            if (mode.buildup != flown)
                box->addItem(mode.name);
        selectText(box, remembered);
    }
    box->setEnabled(box->count() > 1);
}

HangMode ArraySettingsPage::getCurrentHangMode(bool flybarB) const
{
    // The mode is found by the name shown in the box. A name left over from another frame matches
    // nothing and gives the empty mode, so the hang style list must be refilled after a change of
    // frame.
    const QString name = hangStyleBox(flybarB)->currentText();
    if (const ZokDefinitionFile* source = hangSource(flybarB)) {
        for (const HangMode& mode : source->hangModes)
            if (mode.name == name)
                return mode;
    }
    return HangMode();
}

const ZokDefinitionFile* ArraySettingsPage::getFirstABConnector(const LineArray* array) const
{
    // With one type alone, rigging below a speaker does not join two types and must not be
    // reported as their connector.
    if (!array || w.topSpeakerQuantitySpinBox->value() < 1 || w.bottomSpeakerQuantitySpinBox->value() < 1)
        return nullptr;
    const std::vector<LineArrayItem*>& items = array->items();
    const auto firstSpeaker =
        std::find_if(items.begin(), items.end(), [](const LineArrayItem* item) { return item->speaker(); });
    if (firstSpeaker == items.end())
        return nullptr;
    // The search starts behind the first speaker to pass over the frame on top: for frame, A, A,
    // link, B it returns the link.
    const auto connector =
        std::find_if(firstSpeaker + 1, items.end(), [](const LineArrayItem* item) { return !item->speaker(); });
    return connector == items.end() ? nullptr : (*connector)->definition();
}

void ArraySettingsPage::updateSpeakerConnectionsList()
{
    // Takes the connector of the last rebuild. Before the first one there is no working array, and
    // the first entry is selected.
    updateSpeakerConnectionsList(getFirstABConnector(workingArray_.get()));
}

// Offers connectors when both types are present and the library lists no direct connection between
// them; otherwise the box stays empty and its group is hidden.
void ArraySettingsPage::updateSpeakerConnectionsList(const ZokDefinitionFile* current)
{
    QComboBox* box = w.comboBoxConnectionsAB;
    // Stays blocked through the selection too, so refilling the box does not look like a user's
    // choice and asks for no rebuild by itself.
    box->blockSignals(true);
    box->clear();
    const ArrayStackDescription stack = stackDescription();
    const bool flown = isFlownChoice();
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (w.topSpeakerQuantitySpinBox->value() >= 1 && w.bottomSpeakerQuantitySpinBox->value() >= 1
        && !stack.upperProduct.isEmpty() && !stack.lowerProduct.isEmpty()
        && library->connectionIdents(stack.upperProduct, flown, false).count(stack.lowerProduct) == 0) {
        const bool inverted = getCurrentHangMode(false).invert_speakers;
        std::vector<QStringList> chains;
        library->passiveConnectionPaths(stack.upperProduct, stack.lowerProduct, chains, flown, inverted, inverted);
        const QStringList owned = inventory();
        // A chain is represented by its first part, the one next to the upper product, and
        // ownership is checked for that part.
        for (const QStringList& chain : chains) {
            const ZokDefinitionFile* connector = chain.isEmpty() ? nullptr : library->findByIdent(chain.first());
            if (connector && owned.contains(chain.first()))
                box->addItem(connectorText(*connector), QVariant::fromValue(connector));
        }
        // Starts at 1 because index 0 became current when the first entry was added. A null or
        // unlisted connector leaves it that way.
        for (int i = 1; current && i < box->count(); ++i)
            if (definitionAt(box, i) == current) {
                box->setCurrentIndex(i);
                break;
            }
    }
    box->blockSignals(false);
    w.groupBoxConnections->setVisible(box->count() > 0);
}

} // namespace zok
