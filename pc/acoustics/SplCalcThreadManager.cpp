/*
 * Keeps the list of SPL models, decides which one is current and moves the views' progress
 * listeners along with it. The first model in threads_ is the fallback: a null request makes it
 * current, and the removal of an array leaves its selection alone. Document changes arrive through
 * nodeChanged and arrayReplaced, which adjust the selections and the list. Code that changes
 * selections has to run followListedArrays afterwards, so that followed_ matches the arrays
 * actually listed. writeXml and readXml carry the selections to and from the document, matching
 * arrays by id.
 */
#include "acoustics/SplCalcThreadManager.h"

#include "acoustics/DesignViewLink.h"
#include "acoustics/ModelQueries.h"
#include "core/TextFunctions.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"

#include <algorithm>

namespace zok {

namespace {

bool contains(const std::vector<AbstractLineArray*>& list, const AbstractLineArray* array)
{
    return std::find(list.begin(), list.end(), array) != list.end();
}

// Compares regardless of order. Equal sizes plus containment one way amount to equality for lists
// without repeats, which is what addCalcThread's selections are.
bool sameArrays(const std::vector<AbstractLineArray*>& one, const std::vector<AbstractLineArray*>& other)
{
    return one.size() == other.size()
           && std::all_of(other.begin(), other.end(), [&](AbstractLineArray* a) { return contains(one, a); });
}

} // namespace

SplCalcThreadManager::SplCalcThreadManager()
    : live_(true)
{
    auto* main = new SplCalcThread(nullptr, false, this);
    giveSettings(main);
    threads_.push_back(main);
    setCurrentCalcThread(main);
    Model::setArrayReplacementListener(this);
}

SplCalcThreadManager::SplCalcThreadManager(Model* model, const SplCalcThreadManager& other)
    : model_(model)
    , arraySetSum_(other.arraySetSum_)
{
    if (model_)
        model_->addListener(this);
    for (const SplCalcThread* source : other.threads_) {
        SplCalcThread* copy = createCalcThread(*source);
        threads_.push_back(copy);
        // Set directly instead of through setCurrentCalcThread, so copying moves no view and emits
        // no signal.
        if (source == other.current_)
            current_ = copy;
    }
    followListedArrays();
}

SplCalcThreadManager::~SplCalcThreadManager()
{
    // The views must drop their listeners while the threads still exist, so this comes first and
    // the deletion last.
    attachDesignView(nullptr);
    if (live_)
        Model::setArrayReplacementListener(nullptr);
    if (model_)
        model_->removeListener(this);
    for (AbstractLineArray* array : followed_)
        array->removeListener(this);
    for (SplCalcThread* thread : threads_)
        delete thread;
}

void SplCalcThreadManager::giveSettings(SplCalcThread* thread) const
{
    thread->setCalculationSettings(sweepSettings_);
    thread->setSmoothingSettings(smoothingSettings_);
}

SplCalcThread* SplCalcThreadManager::createCalcThread(const SplCalcThread& source)
{
    auto* thread = new SplCalcThread(model_, false, this);
    thread->setName(source.name());
    thread->setRunning(source.running);
    giveSettings(thread);
    for (const AbstractLineArray* array : source.arrays()) {
        if (!model_)
            break;
        // The source's arrays may belong to another document, so each is looked up in model_ by
        // id: first by its current id, then by its stored one if that gave no array. Arrays found
        // by neither are left out.
        node::BaseNode* found = model_->findById(array->getId(false));
        if (!dynamic_cast<AbstractLineArray*>(found))
            found = model_->findById(array->getId(true));
        if (auto* resolved = dynamic_cast<AbstractLineArray*>(found))
            thread->addArray(resolved);
    }
    return thread;
}

void SplCalcThreadManager::deleteThread(SplCalcThread* thread)
{
    // current_ must not outlive the thread it points to. The views are not moved here, so callers
    // detach them or switch the current model first.
    if (current_ == thread)
        current_ = nullptr;
    delete thread;
}

void SplCalcThreadManager::followListedArrays()
{
    // Compares the arrays listed now with those followed so far: with B and C followed and A and B
    // listed, C loses the listener, A gains it and B is not touched. An array listed by several
    // models counts once. The arrays in followed_ must still exist when this runs.
    std::set<AbstractLineArray*> listed;
    for (const SplCalcThread* thread : threads_)
        listed.insert(thread->arrays().begin(), thread->arrays().end());
    for (AbstractLineArray* array : followed_)
        if (!listed.count(array))
            array->removeListener(this);
    for (AbstractLineArray* array : listed)
        if (!followed_.count(array))
            array->addListener(this);
    followed_ = std::move(listed);
}

void SplCalcThreadManager::keepFirstCalcThread()
{
    while (threads_.size() > 1) {
        SplCalcThread* last = threads_.back();
        threads_.pop_back();
        deleteThread(last);
    }
}

void SplCalcThreadManager::deleteCalcThreads()
{
    attachDesignView(nullptr);
    std::vector<SplCalcThread*> taken;
    // Swapped out first, so that threads_ is already empty while the threads are being destroyed.
    taken.swap(threads_);
    for (SplCalcThread* thread : taken)
        deleteThread(thread);
    followListedArrays();
}

void SplCalcThreadManager::insertCalcThreadAt(int index, SplCalcThread* thread)
{
    if (index < 0 || size_t(index) >= threads_.size())
        threads_.push_back(thread);
    else
        threads_.insert(threads_.begin() + index, thread);
}

bool SplCalcThreadManager::removeCalcThreadFromList(SplCalcThread* thread)
{
    const auto found = std::find(threads_.begin(), threads_.end(), thread);
    if (found == threads_.end())
        return false;
    threads_.erase(found);
    return true;
}

void SplCalcThreadManager::releaseArrayListeners(SplCalcThread* thread)
{
    if (!thread)
        return;
    // Meant for a thread already taken out of threads_: while it is still listed, containsArray
    // finds its arrays in the thread itself and nothing is released. Arrays that another model
    // lists stay followed.
    for (AbstractLineArray* array : thread->arrays()) {
        if (containsArray(array) || !followed_.count(array))
            continue;
        array->removeListener(this);
        followed_.erase(array);
    }
}

void SplCalcThreadManager::setModel(Model* model)
{
    if (model == model_)
        return;
    if (model_)
        model_->removeListener(this);
    // The order matters: the first model becomes current, so that none of the models deleted next
    // is, and the listeners on arrays no longer listed come off after that. model_ changes once
    // the old document has been let go.
    setCurrentCalcThread(nullptr);
    keepFirstCalcThread();
    followListedArrays();
    if (!threads_.empty())
        threads_.front()->clearItemData();
    model_ = model;
    if (model_)
        model_->addListener(this);
    for (SplCalcThread* thread : threads_)
        thread->setModel(model_);
    // The new document's marked set is the reference from now on.
    updateArraySetSum();
    emit calcThreadsChanged();
}

void SplCalcThreadManager::setDesignView(DesignViewLink* view)
{
    if (view == designView_)
        return;
    attachDesignView(nullptr);
    designView_ = view;
    if (designView_)
        attachDesignView(current_);
}

void SplCalcThreadManager::addFollower(DesignViewLink* follower)
{
    if (!follower || std::find(followers_.begin(), followers_.end(), follower) != followers_.end())
        return;
    followers_.push_back(follower);
    attachLink(follower, current_);
}

void SplCalcThreadManager::removeFollower(DesignViewLink* follower)
{
    const auto found = std::find(followers_.begin(), followers_.end(), follower);
    if (found == followers_.end())
        return;
    // Detached before it leaves the list, so that its listener does not stay behind on the current
    // thread.
    attachLink(follower, nullptr);
    followers_.erase(found);
}

void SplCalcThreadManager::attachDesignView(SplCalcThread* thread)
{
    if (designView_)
        attachLink(designView_, thread);
    for (DesignViewLink* follower : followers_)
        attachLink(follower, thread);
}

void SplCalcThreadManager::attachLink(DesignViewLink* link, SplCalcThread* thread)
{
    // The listener leaves the old thread before it joins the new one, so a view does not follow
    // two threads at once. Attaching to the same thread again takes the listener off and puts it
    // back.
    SplCalcThread::ProgressListener* listener = link->splProgressListener();
    if (SplCalcThread* old = link->splCalcThread())
        old->removeProgressListener(listener);
    link->recordSplCalcThread(thread);
    if (thread)
        thread->addProgressListener(listener);
}

void SplCalcThreadManager::setCalculationSettings(const SweepSettings& settings)
{
    // Stored as well as passed on, because giveSettings hands the stored values to threads created
    // later.
    sweepSettings_ = settings;
    for (SplCalcThread* thread : threads_)
        thread->setCalculationSettings(settings);
}

void SplCalcThreadManager::useInterpolationSweep()
{
    SweepSettings sweep;
    sweep.sweepApplied = true;
    sweep.sweepType = 0;
    sweep.startFrequency = 10.0;
    sweep.stopFrequency = 23713.7370566166;
    sweep.pointsPerOctave = 12;
    sweep.frequencySpacing = 0.0;
    sweep.applyBefore = false;
    SmoothingSettings octaveStep;
    octaveStep.smoothingEnabled = true;
    octaveStep.smoothingOctaves = 0.75;
    setCalculationSettings(sweep);
    setSmoothingSettings(octaveStep);
}

void SplCalcThreadManager::setSmoothingSettings(const SmoothingSettings& settings)
{
    smoothingSettings_ = settings;
    for (SplCalcThread* thread : threads_)
        thread->setSmoothingSettings(settings);
}

bool SplCalcThreadManager::updateArraySetSum()
{
    // The sum does not depend on the order of the marked arrays, and without a model it is 0.
    int64_t sum = 0;
    if (model_)
        for (const AbstractLineArray* array : model_->markedArrays())
            sum += array->getId(false);
    if (sum == arraySetSum_)
        return false;
    arraySetSum_ = sum;
    return true;
}

void SplCalcThreadManager::assign(const SplCalcThreadManager& other, Model* model)
{
    // model_ is switched before anything is copied, because createCalcThread looks the arrays up
    // in it.
    if (model != model_) {
        if (model_)
            model_->removeListener(this);
        model_ = model;
        if (model_)
            model_->addListener(this);
    }
    attachDesignView(nullptr);
    setCurrentCalcThread(nullptr);
    // The first model, current by now, is kept out of the deletion below: its worker stops and its
    // items are handed on when a copy takes over. It is deleted after that, when current_ no
    // longer points to it.
    SplCalcThread* held = current_;
    threads_.erase(std::remove(threads_.begin(), threads_.end(), held), threads_.end());
    for (SplCalcThread* thread : threads_)
        delete thread;
    threads_.clear();

    SplCalcThread* newCurrent = nullptr;
    for (const SplCalcThread* source : other.threads_) {
        SplCalcThread* copy = createCalcThread(*source);
        threads_.push_back(copy);
        if (source == other.current_)
            newCurrent = copy;
    }
    arraySetSum_ = other.arraySetSum_;
    // The held main model is still current here, so the switch stops it.
    setCurrentCalcThread(newCurrent);
    delete held;
    followListedArrays();
    if (model_)
        model_->notifyChanged(false, true);
}

bool SplCalcThreadManager::setCurrentCalcThread(SplCalcThread* thread)
{
    // Null asks for the first model. With an empty list current_ becomes null, and the views are
    // detached.
    if (!thread)
        thread = threads_.empty() ? nullptr : threads_.front();
    if (thread == current_)
        return false;
    if (thread && std::find(threads_.begin(), threads_.end(), thread) == threads_.end())
        threads_.push_back(thread);
    if (SplCalcThread* old = current_) {
        // The stop returns only once the old worker has ended, even past its wait:
        // until then it may still calculate the items that move below.
        old->setRunning(false);
        if (thread)
            thread->takeItemsFrom(*old);
    }
    current_ = thread;
    if (current_)
        current_->setRunning(true);
    attachDesignView(current_);
    emit currentCalcThreadChanged();
    return true;
}

QString SplCalcThreadManager::freeModelName() const
{
    static const QString prefix = QStringLiteral("SPL Model ");
    std::set<int> taken;
    for (const SplCalcThread* thread : threads_) {
        const QString name = thread->name().trimmed();
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const int number = name.mid(prefix.size()).toInt(&ok);
        if (ok)
            taken.insert(number);
    }
    // Finds the lowest number not in use, so gaps are filled: with SPL Model 1 and SPL Model 3
    // present the result is SPL Model 2.
    int number = 1;
    while (taken.count(number))
        ++number;
    return prefix + QString::number(number);
}

void SplCalcThreadManager::addCalcThread(const std::vector<AbstractLineArray*>& arrays, const QString& name)
{
    if (arrays.empty())
        return;
    // The request is sorted into groups and single arrays, each once, and columns whose group is
    // chosen too are dropped: a column of G, then G, then a lone S give the selection G, S.
    std::vector<AbstractLineArray*> groups;
    std::vector<AbstractLineArray*> singles;
    for (AbstractLineArray* array : arrays) {
        auto& list = dynamic_cast<LineArrayGroup*>(array) ? groups : singles;
        if (!contains(list, array))
            list.push_back(array);
    }
    std::vector<AbstractLineArray*> selection = groups;
    for (AbstractLineArray* array : singles)
        if (!contains(groups, dynamic_cast<AbstractLineArray*>(array->parent())))
            selection.push_back(array);

    // A selection that some model already has, in whatever order, adds nothing and sends no
    // signal.
    for (const SplCalcThread* thread : threads_)
        if (sameArrays(thread->arrays(), selection))
            return;

    auto* thread = new SplCalcThread(model_, false, this);
    giveSettings(thread);
    for (AbstractLineArray* array : selection)
        thread->addArray(array);
    // A single array lends the model its own name, even over a given one, and
    // renameSingleArrayModels later keeps the two in step. freeModelName runs before the thread
    // joins threads_, so the new thread's own name plays no part in it.
    const QString given = selection.size() == 1 ? QString::fromStdString(selection.front()->name())
                          : name.isEmpty()      ? freeModelName()
                                                : name;
    threads_.push_back(thread);
    thread->setName(given);
    followListedArrays();
    thread->setRunning(false);
    // Without a current model the new one takes that place, and setCurrentCalcThread emits its own
    // signal. Otherwise the current model stays and the list signal goes out.
    if (current_ || !setCurrentCalcThread(thread))
        emit calcThreadsChanged();
    thread->notifyAdded();
}

bool SplCalcThreadManager::containsArray(const AbstractLineArray* array) const
{
    return std::any_of(threads_.begin(), threads_.end(), [array](const SplCalcThread* t) { return t->holdsArray(array); });
}

bool SplCalcThreadManager::arrayRemoved(AbstractLineArray* array)
{
    if (!array)
        return false;
    std::vector<SplCalcThread*> doomed;
    // The first model is passed over. Any other left without arrays is dropped, since an empty
    // selection stands for all arrays and would turn it into a different model.
    if (threads_.size() >= 2) {
        for (auto it = threads_.begin() + 1; it != threads_.end();) {
            SplCalcThread* thread = *it;
            if (thread->removeArray(array))
                thread->notifyChanged(false, true);
            if (thread->arrays().empty()) {
                doomed.push_back(thread);
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (threads_.size() >= 3) {
        // The removal can make two selections equal: {A, B} and {A} match once B is gone. The
        // later one goes, and the comparison starts at index 1 to leave the first model out.
        for (size_t i = 2; i < threads_.size();) {
            bool duplicate = false;
            for (size_t j = 1; j < i && !duplicate; ++j)
                duplicate = sameArrays(threads_[i]->arrays(), threads_[j]->arrays());
            if (duplicate) {
                doomed.push_back(threads_[i]);
                threads_.erase(threads_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // The doomed threads have left threads_ but still exist, so a current one can hand its items
    // to the first model before it is deleted.
    for (SplCalcThread* thread : doomed) {
        if (thread == current_)
            setCurrentCalcThread(nullptr);
        deleteThread(thread);
    }
    followListedArrays();
    return !doomed.empty();
}

void SplCalcThreadManager::nodeChanged(const Notice& notice)
{
    const bool structural = (notice.flags & Notice::Structural) != 0;
    if (notice.source == model_ && model_) {
        // Once the document is removed the manager lets go of it; other notices from the model
        // matter when they changed the marked set.
        if (structural && notice.kind == Notice::Removed)
            setModel(nullptr);
        else if (updateArraySetSum())
            emit calcThreadsChanged();
        return;
    }
    auto* array = dynamic_cast<AbstractLineArray*>(notice.source);
    if (!array)
        return;
    if (structural) {
        if (notice.kind == Notice::Removed && arrayRemoved(array))
            emit calcThreadsChanged();
    } else if (notice.kind == Notice::Changed && renameSingleArrayModels(array)) {
        emit calcThreadsChanged();
    }
}

bool SplCalcThreadManager::renameSingleArrayModels(const AbstractLineArray* array)
{
    const QString name = QString::fromStdString(array->name());
    bool renamed = false;
    for (SplCalcThread* thread : threads_) {
        const auto& listed = thread->arrays();
        // The name is compared too, so a change of the array that left its name alone counts as no
        // rename and sends no signal.
        if (listed.size() == 1 && listed.front() == array && thread->name() != name) {
            thread->setName(name);
            renamed = true;
        }
    }
    return renamed;
}

void SplCalcThreadManager::arrayReplaced(AbstractLineArray* oldArray, AbstractLineArray* newArray)
{
    bool changed = false;
    for (SplCalcThread* thread : threads_) {
        // Selections without the old array stay as they are. The old array must still exist at
        // this point, because followListedArrays takes the listener off it afterwards.
        if (!thread->removeArray(oldArray))
            continue;
        thread->addArray(newArray);
        thread->notifyChanged(false, true);
        changed = true;
    }
    if (changed)
        followListedArrays();
}

AbstractLineArray* SplCalcThreadManager::findStoredArray(int64_t id) const
{
    // A missing or unreadable id reads 0, which is also the stored id of every array
    // that was never read from a file: it names none.
    if (!model_ || id == 0)
        return nullptr;
    for (AbstractLineArray* array : model_->arrays())
        if (array->getId(true) == id)
            return array;
    // An SPL model may list one column of a group: the selection keeps columns whose
    // group is not selected, and the writer stores them like any other array.
    for (LineArray* array : findLineArrays(model_))
        if (array->getId(true) == id)
            return array;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> SplCalcThreadManager::writeXml() const
{
    auto element = std::make_unique<juce::XmlElement>("spl_models");
    for (const SplCalcThread* thread : threads_) {
        const auto& arrays = thread->arrays();
        // Models without a selection are not written; readXml could not restore them either, as
        // addCalcThread turns an empty list away.
        if (arrays.empty())
            continue;
        auto* model = element->createNewChildElement("spl_model");
        model->setAttribute("name", toJuceString(thread->name()));
        // One array is stored as an id on the model element itself, several as spl_array children.
        // readXml tells the two forms apart by whether there is an spl_array child.
        if (arrays.size() == 1) {
            model->setAttribute("id", juce::String(arrays.front()->getId(false)));
            continue;
        }
        for (const AbstractLineArray* array : arrays) {
            auto* entry = model->createNewChildElement("spl_array");
            entry->setAttribute("name", juce::String::fromUTF8(array->name().c_str()));
            entry->setAttribute("id", juce::String(array->getId(false)));
        }
    }
    if (element->getNumChildElements() == 0)
        return nullptr;
    return element;
}

juce::XmlElement* SplCalcThreadManager::addToDocument(juce::XmlElement* root) const
{
    // The section is attached when writeXml had something to write. addChildElement takes
    // ownership of it, hence the release().
    if (root && root->hasTagName("document"))
        if (auto* model = root->getChildByName("model"))
            if (auto element = writeXml())
                model->addChildElement(element.release());
    return root;
}

bool SplCalcThreadManager::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    return element && readXml(*element, version, errors);
}

bool SplCalcThreadManager::readXml(const juce::XmlElement& element, const QString&, LoadErrors& errors)
{
    if (!element.hasTagName("spl_models"))
        return false;
    // A missing array is reported and skipped, and loading goes on. If two arrays are stored and
    // one is missing, the other makes a single-array model, which takes that array's name instead
    // of the stored one.
    for (const auto* stored : element.getChildWithTagNameIterator("spl_model")) {
        const QString name = fromJuceString(stored->getStringAttribute("name"));
        std::vector<AbstractLineArray*> found;
        if (stored->getChildByName("spl_array")) {
            for (const auto* entry : stored->getChildWithTagNameIterator("spl_array")) {
                if (AbstractLineArray* array = findStoredArray(readInt64Attribute(*entry, "id")))
                    found.push_back(array);
                else
                    errors.add(LoadErrors::SplModelArrayMissing,
                               QStringLiteral("Array \"%1\" in SPL model \"%2\" not found in Model")
                                   .arg(fromJuceString(entry->getStringAttribute("name")), name));
            }
        } else if (AbstractLineArray* array = findStoredArray(readInt64Attribute(*stored, "id"))) {
            found.push_back(array);
        } else {
            errors.add(LoadErrors::SplModelArrayMissing,
                       QStringLiteral("Array \"%1\" not found in Model when recreating SPL model").arg(name));
        }
        // Also reached when no array was found: addCalcThread ignores an empty list, so no model
        // appears.
        addCalcThread(found, name);
    }
    return true;
}

} // namespace zok
