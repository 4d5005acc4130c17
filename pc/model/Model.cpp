/*
 * Builds, copies, saves and tears down the whole project tree, and keeps the list of arrays and
 * the set of soloed ones in step. Reading and copying share one course: switch updating on, hold a
 * BindingSettlement while the tree is filled, end it, resolve references between nodes, then
 * switch updating off. Arrays come in through addArray, which makes their names unique, or
 * replaceArray, which keeps a slot. solo_ holds bare pointers, so an array must leave it before it
 * is deleted.
 */
#include "model/Model.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"

#include "model/AbstractNetworkDevice.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zok {

namespace {

// One listener serves the documents of the whole program. It is not owned here, and while it is
// null replacements go unreported.
ArrayReplacementListener* arrayReplacementListener = nullptr;

// Before version 2 the hang limits and the stage height were settings of the venue;
// they now belong to each array.
void migrateVersion1Arrays(juce::XmlElement& model)
{
    // A venue that is absent or lacks a value yields the fallback. With hangMin 2500 and nothing
    // else given, the arrays receive 2500, 10000 and 1300.
    const juce::XmlElement* venue = model.getChildByName("venue");
    auto venueNumber = [venue](const char* name, double fallback) {
        return venue ? readStrictNumber(*venue, name, fallback) : fallback;
    };
    const double hangMin = venueNumber("hangMin", 3000.0);
    const double hangMax = venueNumber("hangMax", 10000.0);
    const double stageHeight = venueNumber("stageHeight", 1300.0);
    for (auto* array : model.getChildWithTagNameIterator("linearray")) {
        array->setAttribute("hangMin", numberText(hangMin));
        array->setAttribute("hangMax", numberText(hangMax));
        array->setAttribute("stageHeight", numberText(stageHeight));
    }
}

// Gives the arrays added while it lives their names through one namer.
class AddingNames
{
public:
    // The slot is the document's addingNames_, which addArray consults. It points into this
    // object, so the object must stay where it was built.
    AddingNames(UniqueNamer*& slot, const QList<QString>& taken)
        : slot_(slot)
        , namer_(taken)
    {
        slot_ = &namer_;
    }
    // With the slot null again, addArray goes back to uniqueArrayName.
    ~AddingNames() { slot_ = nullptr; }
    // A copy would empty the shared slot when it died, while the first object was still in use.
    AddingNames(const AddingNames&) = delete;
    AddingNames& operator=(const AddingNames&) = delete;

private:
    UniqueNamer*& slot_;
    UniqueNamer namer_;
};

} // namespace

// The other constructors delegate here, so venue_ and linkGroups_ exist before copyFrom fills them
// and stay non-null until destruction.
Model::Model()
    : processors_(this)
    , venue_(new Venue(this))
    , linkGroups_(new LinkGroupManager(this))
{
}

Model::Model(const Model& other)
    : Model()
{
    copyFrom(other);
}

Model::Model(const Model& other, ForCalculation)
    : Model()
{
    // Must be set before copyFrom, which reads it to leave the processors out.
    calculationCopy_ = true;
    copyFrom(other);
}

Model::~Model()
{
    beginDestruction();
    // Listeners hear the removal while the document is still whole. The venue goes
    // last: arrays listen to it and unregister from it while they are destroyed.
    notifyRemoved();
    delete linkGroups_;
    // Nulled at once because getChildren tests this pointer, so a walk made during the rest of the
    // teardown skips the deleted manager.
    linkGroups_ = nullptr;
    processors_.clear();
    solo_.clear();
    destroyArrays();
    delete venue_;
    venue_ = nullptr;
}

void Model::destroyArrays()
{
    // Announced one by one, so that no listener keeps an array that is gone: a spot
    // measure locked to one outlives it when the document closes.
    for (AbstractLineArray* array : arrays_)
        array->notifyRemoved();
    // arrays_ is empty before the first delete, so code that runs during a destructor cannot reach
    // a half-destroyed array through the document.
    std::vector<AbstractLineArray*> doomed;
    doomed.swap(arrays_);
    for (AbstractLineArray* array : doomed)
        delete array;
}

std::vector<node::BaseNode*> Model::getChildren() const
{
    std::vector<node::BaseNode*> children;
    if (venue_)
        children.push_back(venue_);
    children.insert(children.end(), arrays_.begin(), arrays_.end());
    for (ProcessorNode* processor : processors_.processors())
        children.push_back(processor);
    if (linkGroups_)
        children.push_back(linkGroups_);
    return children;
}

std::unique_ptr<juce::XmlElement> Model::toXml() const
{
    auto element = elementWithNode("model");
    // Collected first and attached in one go, because juce keeps children in a linked list and
    // appending them singly walks it again for each.
    ChildElements children;
    children.push_back(venue_->toXml());
    for (const AbstractLineArray* array : arrays_)
        children.push_back(array->toXml());
    for (const ProcessorNode* processor : processors_.processors())
        children.push_back(processor->toXml());
    children.push_back(linkGroups_->toXml());
    appendChildElements(*element, children);
    return element;
}

bool Model::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    // Switched on only after readNodeChild, since ModelNode::fromXml ends by switching updating
    // off.
    setUpdating(true);
    // Held in an optional so that reset can end it at a chosen point, before references are
    // resolved.
    std::optional<BindingSettlement> settlement(std::in_place, *this);
    // The caller hands over a tree it owns and expects it to be edited in place.
    auto& model = const_cast<juce::XmlElement&>(*element);
    if (version == QLatin1String("1"))
        migrateVersion1Arrays(model);

    // A venue that fails does not stop the reading; the failure only turns the final result false.
    bool venueRead = venue_->fromXml(element->getChildByName("venue"), version, errors);
    solo_.clear();
    destroyArrays();

    int failures = 0;
    // Started after the old arrays are gone, so their names do not force numbers onto the ones
    // read now.
    std::optional<AddingNames> naming(std::in_place, addingNames_, arrayNames());
    for (const auto* child : element->getChildWithTagNameIterator("linearray")) {
        auto* array = new LineArray(this);
        // An array that fails to read is counted but still joins the document, unlike a processor,
        // which is discarded.
        if (!array->fromXml(child, version, errors))
            ++failures;
        addArray(array);
    }
    for (const auto* child : element->getChildWithTagNameIterator("linearraygroup")) {
        auto* group = new LineArrayGroup(this);
        if (!group->fromXml(child, version, errors))
            ++failures;
        addArray(group);
    }
    naming.reset();

    if (!errors.has(LoadErrors::SkipProcessors)) {
        for (const auto* child : element->getChildWithTagNameIterator("processor")) {
            const juce::String productId = child->getStringAttribute("productid");
            // Null means that the product id is not supported; the id is reported and reading goes
            // on with the next processor.
            ProcessorNode* processor = createProcessorNode(productId.toStdString(), this);
            if (!processor) {
                ++failures;
                errors.add(LoadErrors::ProcessorNotSupported, fromJuceString(productId));
            } else if (processor->fromXml(child, version, errors)) {
                addProcessor(processor);
            } else {
                ++failures;
                // It never reached processors_, so nothing else would delete it.
                delete processor;
            }
        }
    }

    if (const auto* groups = element->getChildByName("linkgroups"))
        if (!linkGroups_->fromXml(groups, version, errors))
            venueRead = false;
    // The second binding of an id in document order stays unbound, wherever the two stand.
    settlement.reset();

    // Waits until the tree is complete, since a node may refer to one read after it.
    resolveReferencesRecursive();
    notifyChanged(false, true);
    setUpdating(false);
    // The arrays skipped their fitting while the document was being read.
    for (AbstractLineArray* array : std::vector<AbstractLineArray*>(arrays_))
        array->update();
    return failures == 0 && venueRead;
}

void Model::copyFrom(const Model& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    setUpdating(true);
    solo_.clear();
    // Restored array by array, the document would meet old arrays still holding the
    // ids their copies bring back: the whole tree is restored first, then settled.
    std::optional<BindingSettlement> settlement(std::in_place, *this);

    // With 3 arrays here and 5 in the other, three are replaced in their slots and two added; with
    // 5 here and 3 there, the last two are removed.
    const size_t shared = std::min(arrays_.size(), other.arrays_.size());
    auto cloneWithSolo = [this](const AbstractLineArray* source) {
        AbstractLineArray* clone = source->clone();
        // The solo set knows arrays by address, so a clone has to be entered anew. Only a
        // LineArray can be entered.
        if (source->isSolo())
            if (auto* line = dynamic_cast<LineArray*>(clone))
                soloArray(line);
        return clone;
    };
    for (size_t index = 0; index < shared; ++index)
        replaceArray(arrays_[index], cloneWithSolo(other.arrays_[index]));
    // Started once the shared slots are filled, so it knows the names the clones brought along.
    std::optional<AddingNames> naming(std::in_place, addingNames_, arrayNames());
    for (size_t index = shared; index < other.arrays_.size(); ++index)
        addArray(cloneWithSolo(other.arrays_[index]));
    naming.reset();
    while (arrays_.size() > other.arrays_.size())
        removeArray(arrays_.back());

    if (!calculationCopy_) {
        processors_.copyFrom(other.processors_);
        // Restored processors join the document as added ones do.
        for (ProcessorNode* processor : processors_.processors())
            followOnlineMode(processor);
    }
    venue_->copyFrom(*other.venue_);
    linkGroups_->copyFrom(*other.linkGroups_);
    settlement.reset();
    resolveReferencesRecursive();
    setUpdating(false);
}

// Takes ownership of a non-null array. The name is settled while the array is still outside
// arrays_, so that it does not clash with itself, and listeners are told last, when list and
// parent are in place.
void Model::addArray(AbstractLineArray* array)
{
    const QString name = QString::fromStdString(array->name());
    array->setName((addingNames_ ? addingNames_->take(name) : uniqueArrayName(name)).toStdString());
    arrays_.push_back(array);
    array->setParent(this);
    array->notifyAdded();
}

// The array leaves the list before its removal is announced, but is deleted only at the end, so
// listeners see a document without it while the object is still alive. One that is not in the list
// is just deleted, and null does nothing.
void Model::removeArray(AbstractLineArray* array)
{
    const auto found = std::find(arrays_.begin(), arrays_.end(), array);
    if (found != arrays_.end()) {
        arrays_.erase(found);
        array->notifyRemoved();
        if (array->isSolo())
            if (auto* line = dynamic_cast<LineArray*>(array))
                unsoloArray(line);
        notifyChanged(false, true);
    }
    delete array;
}

// An old array that is not in the list is deleted and the new one appended by addArray. Otherwise
// the new one takes the old slot and keeps the name it brings.
void Model::replaceArray(AbstractLineArray* oldArray, AbstractLineArray* newArray)
{
    const auto found = std::find(arrays_.begin(), arrays_.end(), oldArray);
    if (found == arrays_.end()) {
        delete oldArray;
        addArray(newArray);
        return;
    }
    // Position and solo state are read now because removeArray deletes the old array.
    const size_t index = static_cast<size_t>(found - arrays_.begin());
    const bool wasSolo = oldArray->isSolo();
    // Told before the removal, while both pointers are still valid.
    if (arrayReplacementListener)
        arrayReplacementListener->arrayReplaced(oldArray, newArray);
    removeArray(oldArray);
    // The limit covers a list that shrank further during the removal notices. Replacing the last
    // of 3 arrays gives index 2 and size 2, which inserts at the end.
    arrays_.insert(arrays_.begin() + static_cast<std::ptrdiff_t>(std::min(index, arrays_.size())), newArray);
    newArray->setParent(this);
    newArray->notifyAdded();
    // A single array is entered in the solo set directly; a group is asked to solo itself.
    if (wasSolo) {
        if (auto* line = dynamic_cast<LineArray*>(newArray))
            soloArray(line);
        else if (auto* group = dynamic_cast<LineArrayGroup*>(newArray))
            group->setSolo(true);
    }
}

void Model::sendSoloNotice()
{
    // With one array or none, solo sets nothing apart from the rest, and the first argument
    // becomes true, as it is for view metadata changes.
    notifyChanged(arrays_.size() <= 1, true);
}

std::set<const AbstractLineArray*> Model::markedArrays() const
{
    return {solo_.begin(), solo_.end()};
}

void Model::soloArray(LineArray* array)
{
    // Soloing an array that is already in the set sends no notice.
    if (solo_.insert(array).second)
        sendSoloNotice();
}

// Returns whether the array was in the set; only then is a notice sent.
bool Model::unsoloArray(LineArray* array)
{
    if (solo_.erase(array) == 0)
        return false;
    sendSoloNotice();
    return true;
}

bool Model::isArraySoloed(const LineArray* array) const
{
    return solo_.count(array) != 0;
}

// The processor gets its parent and its online state before notifyAdded, so listeners meet it
// ready.
void Model::addProcessor(ProcessorNode* processor)
{
    processors_.append(processor);
    processors_.notifyChanged(false, true);
    processor->setParent(this);
    followOnlineMode(processor);
    processor->notifyAdded();
}

void Model::followOnlineMode(ProcessorNode* processor)
{
    if (current_)
        processor->goOnline();
    else
        processor->goOffline();
}

void Model::setCurrent(bool current)
{
    // Stored before the processors are told, so one that asks isCurrent gets the new answer. They
    // are told even when the value stays the same.
    current_ = current;
    for (ProcessorNode* processor : processors_.processors()) {
        if (current)
            processor->documentBecameCurrent();
        else
            processor->documentStoppedBeingCurrent();
    }
}

// Replaces the previous listener for all documents; null ends the reporting.
void Model::setArrayReplacementListener(ArrayReplacementListener* listener)
{
    arrayReplacementListener = listener;
}

} // namespace zok
