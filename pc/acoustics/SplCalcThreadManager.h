#pragma once

#include "acoustics/calc/SplCalcThread.h"
#include "model/Model.h"

#include <QString>
#include <memory>
#include <set>
#include <vector>

namespace zok {

class LoadErrors;

// The SPL models of one document: an ordered list whose first entry, the main
// model, stands for all arrays, and the current one among them. The manager follows
// the document and every array that an SPL model lists.
class SplCalcThreadManager : public ModelNode, public node::BaseNode::Listener, public ArrayReplacementListener
{
public:
    // The application's live manager: it follows the arrays that documents replace.
    SplCalcThreadManager();
    // The copy kept with a document snapshot, bound to that copy of the document.
    SplCalcThreadManager(Model* model, const SplCalcThreadManager& other);
    ~SplCalcThreadManager() override;

    std::string typeName() const override { return "Spl Models"; }
    std::unique_ptr<juce::XmlElement> toXml() const override { return writeXml(); }
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // The "spl_models" element; null when no SPL model lists arrays.
    std::unique_ptr<juce::XmlElement> writeXml() const;
    // Appends "spl_models" as the last child of the document's "model".
    juce::XmlElement* addToDocument(juce::XmlElement* root) const;
    bool readXml(const juce::XmlElement& element, const QString& version, LoadErrors& errors);

    Model* model() const { return model_; }
    // Attaches the manager to a newly opened or created document.
    void setModel(Model* model);
    // Makes the SPL models copies of the other's, bound to the given document.
    void assign(const SplCalcThreadManager& other, Model* model);

    const std::vector<SplCalcThread*>& calcThreads() const { return threads_; }
    SplCalcThread* currentCalcThread() const { return current_; }
    // Null means the main model; false when nothing changed.
    bool setCurrentCalcThread(SplCalcThread* thread);
    void addCalcThread(const std::vector<AbstractLineArray*>& arrays, const QString& name);
    bool containsArray(const AbstractLineArray* array) const;
    bool arrayRemoved(AbstractLineArray* array);

    void nodeChanged(const Notice& notice) override;
    void arrayReplaced(AbstractLineArray* oldArray, AbstractLineArray* newArray) override;

private:
    SplCalcThread* createCalcThread(const SplCalcThread& source);
    void deleteThread(SplCalcThread* thread);
    void keepFirstCalcThread();
    QString freeModelName() const;
    // Listens to exactly the arrays that some SPL model lists.
    void followListedArrays();

    Model* model_ = nullptr;
    std::vector<SplCalcThread*> threads_;
    SplCalcThread* current_ = nullptr;
    std::set<AbstractLineArray*> followed_;
    bool live_ = false;
};

} // namespace zok
