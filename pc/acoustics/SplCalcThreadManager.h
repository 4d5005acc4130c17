#pragma once

#include "acoustics/bridge/SweepSettings.h"
#include "acoustics/calc/SplCalcThread.h"
#include "model/Model.h"

#include <QObject>
#include <QString>
#include <memory>
#include <set>
#include <vector>

namespace zok {

class DesignViewLink;
class LoadErrors;

// The SPL models of one document: an ordered list whose first entry, the main
// model, stands for all arrays, and the current one among them. The manager follows
// the document and every array that an SPL model lists.
class SplCalcThreadManager : public QObject,
                             public ModelNode,
                             public node::BaseNode::Listener,
                             public ArrayReplacementListener
{
    Q_OBJECT

public:
    // The application's live manager: it follows the arrays that documents replace.
    SplCalcThreadManager();
    // The copy kept with a document snapshot, bound to that copy of the document; it
    // starts with the default settings.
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
    // Makes the SPL models copies of the other's, bound to the given document; the
    // settings stay as they are.
    void assign(const SplCalcThreadManager& other, Model* model);

    const std::vector<SplCalcThread*>& calcThreads() const { return threads_; }
    SplCalcThread* currentCalcThread() const { return current_; }
    // Null means the main model; false when nothing changed.
    bool setCurrentCalcThread(SplCalcThread* thread);
    void addCalcThread(const std::vector<AbstractLineArray*>& arrays, const QString& name);
    bool containsArray(const AbstractLineArray* array) const;
    bool arrayRemoved(AbstractLineArray* array);

    DesignViewLink* designView() const { return designView_; }
    // The view's progress listener follows the current SPL model from now on.
    void setDesignView(DesignViewLink* view);
    // Another listener that follows the current SPL model like the view, such as the
    // design's results; not owned, and removed before it goes.
    void addFollower(DesignViewLink* follower);
    void removeFollower(DesignViewLink* follower);
    const SweepSettings& calculationSettings() const { return sweepSettings_; }
    const SmoothingSettings& smoothingSettings() const { return smoothingSettings_; }
    // Every SPL model invalidates its results and schedules a new calculation.
    void setCalculationSettings(const SweepSettings& settings);
    // Taken by the next calculation of every SPL model; nothing is invalidated.
    void setSmoothingSettings(const SmoothingSettings& settings);
    // What the normal, better and best interpolations compute: every SPL model
    // sampled on twelve points an octave up to the top of the engine's grid, its
    // responses stepped by 0.75 octaves.
    void useInterpolationSweep();
    // Stops listening to the thread's arrays that no listed SPL model holds; the
    // caller has taken the thread out of the list.
    void releaseArrayListeners(SplCalcThread* thread);
    // Before the position, or at the end for a negative or too large one.
    void insertCalcThreadAt(int index, SplCalcThread* thread);
    bool removeCalcThreadFromList(SplCalcThread* thread);
    void keepFirstCalcThread();
    void deleteCalcThreads();

    void nodeChanged(const Notice& notice) override;
    void arrayReplaced(AbstractLineArray* oldArray, AbstractLineArray* newArray) override;

signals:
    void currentCalcThreadChanged();
    void calcThreadsChanged();

private:
    SplCalcThread* createCalcThread(const SplCalcThread& source);
    void deleteThread(SplCalcThread* thread);
    void giveSettings(SplCalcThread* thread) const;
    // Moves the design view's listener and the followers' to the thread, or detaches
    // them with null.
    void attachDesignView(SplCalcThread* thread);
    static void attachLink(DesignViewLink* link, SplCalcThread* thread);
    // True when the marked-array set changed since it was last looked at.
    bool updateArraySetSum();
    bool renameSingleArrayModels(const AbstractLineArray* array);
    AbstractLineArray* findStoredArray(int64_t id) const;
    QString freeModelName() const;
    // Listens to exactly the arrays that some SPL model lists.
    void followListedArrays();

    DesignViewLink* designView_ = nullptr;
    std::vector<DesignViewLink*> followers_;
    Model* model_ = nullptr;
    std::vector<SplCalcThread*> threads_;
    SplCalcThread* current_ = nullptr;
    int64_t arraySetSum_ = 0;
    SweepSettings sweepSettings_;
    SmoothingSettings smoothingSettings_;
    std::set<AbstractLineArray*> followed_;
    bool live_ = false;
};

} // namespace zok
