#include "acoustics/SplCalcThreadManager.h"

#include "core/TextFunctions.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"

#include <algorithm>

namespace zok {

namespace {

bool contains(const std::vector<AbstractLineArray*>& list, const AbstractLineArray* array)
{
    return std::find(list.begin(), list.end(), array) != list.end();
}

AbstractLineArray* findTopLevelArray(const Model* model, int64_t id)
{
    if (!model)
        return nullptr;
    for (AbstractLineArray* array : model->arrays())
        if (array->getId(true) == id)
            return array;
    return nullptr;
}

} // namespace

SplCalcThreadManager::SplCalcThreadManager()
    : live_(true)
{
    auto* main = new SplCalcThread(nullptr, false, this);
    threads_.push_back(main);
    setCurrentCalcThread(main);
    Model::setArrayReplacementListener(this);
}

SplCalcThreadManager::SplCalcThreadManager(Model* model, const SplCalcThreadManager& other)
    : model_(model)
{
    if (model_)
        model_->addListener(this);
    for (const SplCalcThread* source : other.threads_) {
        SplCalcThread* copy = createCalcThread(*source);
        threads_.push_back(copy);
        if (source == other.current_)
            current_ = copy;
    }
    followListedArrays();
}

SplCalcThreadManager::~SplCalcThreadManager()
{
    if (live_)
        Model::setArrayReplacementListener(nullptr);
    if (model_)
        model_->removeListener(this);
    for (AbstractLineArray* array : followed_)
        array->removeListener(this);
    for (SplCalcThread* thread : threads_)
        delete thread;
}

SplCalcThread* SplCalcThreadManager::createCalcThread(const SplCalcThread& source)
{
    auto* thread = new SplCalcThread(model_, false, this);
    thread->setName(source.name());
    thread->setRunning(source.running);
    for (const AbstractLineArray* array : source.arrays()) {
        if (!model_)
            break;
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
    if (current_ == thread)
        current_ = nullptr;
    delete thread;
}

void SplCalcThreadManager::followListedArrays()
{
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

void SplCalcThreadManager::setModel(Model* model)
{
    if (model == model_)
        return;
    if (model_)
        model_->removeListener(this);
    setCurrentCalcThread(nullptr);
    keepFirstCalcThread();
    followListedArrays();
    model_ = model;
    for (SplCalcThread* thread : threads_)
        thread->setModel(model_);
    if (model_)
        model_->addListener(this);
}

void SplCalcThreadManager::assign(const SplCalcThreadManager& other, Model* model)
{
    if (model != model_) {
        if (model_)
            model_->removeListener(this);
        model_ = model;
        if (model_)
            model_->addListener(this);
    }
    setCurrentCalcThread(nullptr);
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
    // The held main model is still current here, so the switch stops it.
    setCurrentCalcThread(newCurrent);
    delete held;
    followListedArrays();
    if (model_)
        model_->notifyChanged(false, true);
}

bool SplCalcThreadManager::setCurrentCalcThread(SplCalcThread* thread)
{
    if (!thread)
        thread = threads_.empty() ? nullptr : threads_.front();
    if (thread == current_)
        return false;
    if (thread && std::find(threads_.begin(), threads_.end(), thread) == threads_.end())
        threads_.push_back(thread);
    if (current_)
        current_->setRunning(false);
    current_ = thread;
    if (current_)
        current_->setRunning(true);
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
    int number = 1;
    while (taken.count(number))
        ++number;
    return prefix + QString::number(number);
}

void SplCalcThreadManager::addCalcThread(const std::vector<AbstractLineArray*>& arrays, const QString& name)
{
    if (arrays.empty())
        return;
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

    for (const SplCalcThread* thread : threads_) {
        const auto& listed = thread->arrays();
        if (listed.size() == selection.size()
            && std::all_of(selection.begin(), selection.end(), [&](AbstractLineArray* a) { return contains(listed, a); }))
            return;
    }

    auto* thread = new SplCalcThread(model_, false, this);
    for (AbstractLineArray* array : selection)
        thread->addArray(array);
    if (selection.size() == 1)
        thread->setName(QString::fromStdString(selection.front()->name()));
    else
        thread->setName(name.isEmpty() ? freeModelName() : name);
    threads_.push_back(thread);
    followListedArrays();
    thread->setRunning(false);
    if (!current_)
        setCurrentCalcThread(thread);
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
        for (size_t i = 2; i < threads_.size();) {
            bool duplicate = false;
            for (size_t j = 1; j < i && !duplicate; ++j) {
                const auto& later = threads_[i]->arrays();
                const auto& earlier = threads_[j]->arrays();
                duplicate = later.size() == earlier.size()
                            && std::all_of(earlier.begin(), earlier.end(), [&](AbstractLineArray* a) { return contains(later, a); });
            }
            if (duplicate) {
                doomed.push_back(threads_[i]);
                threads_.erase(threads_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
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
    if ((notice.flags & Notice::Structural) == 0 || notice.kind != Notice::Removed)
        return;
    if (notice.source == model_)
        setModel(nullptr);
    else if (auto* array = dynamic_cast<AbstractLineArray*>(notice.source))
        arrayRemoved(array);
}

void SplCalcThreadManager::arrayReplaced(AbstractLineArray* oldArray, AbstractLineArray* newArray)
{
    bool changed = false;
    for (SplCalcThread* thread : threads_) {
        if (!thread->removeArray(oldArray))
            continue;
        thread->addArray(newArray);
        thread->notifyChanged(false, true);
        changed = true;
    }
    if (changed)
        followListedArrays();
}

std::unique_ptr<juce::XmlElement> SplCalcThreadManager::writeXml() const
{
    auto element = std::make_unique<juce::XmlElement>("spl_models");
    for (const SplCalcThread* thread : threads_) {
        const auto& arrays = thread->arrays();
        if (arrays.empty())
            continue;
        auto* model = element->createNewChildElement("spl_model");
        model->setAttribute("name", toJuceString(thread->name()));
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
    for (const auto* stored : element.getChildWithTagNameIterator("spl_model")) {
        const QString name = fromJuceString(stored->getStringAttribute("name"));
        std::vector<AbstractLineArray*> found;
        if (stored->getChildByName("spl_array")) {
            for (const auto* entry : stored->getChildWithTagNameIterator("spl_array")) {
                if (AbstractLineArray* array = findTopLevelArray(model_, readInt64Attribute(*entry, "id")))
                    found.push_back(array);
                else
                    errors.add(LoadErrors::SplModelArrayMissing,
                               QStringLiteral("Array \"%1\" in SPL model \"%2\" not found in Model")
                                   .arg(fromJuceString(entry->getStringAttribute("name")), name));
            }
        } else if (AbstractLineArray* array = findTopLevelArray(model_, readInt64Attribute(*stored, "id"))) {
            found.push_back(array);
        } else {
            errors.add(LoadErrors::SplModelArrayMissing,
                       QStringLiteral("Array \"%1\" not found in Model when recreating SPL model").arg(name));
        }
        addCalcThread(found, name);
    }
    return true;
}

} // namespace zok
