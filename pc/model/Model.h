#pragma once

#include "model/AbstractLineArray.h"
#include "model/LinkGroupManager.h"
#include "model/Processors.h"
#include "model/Venue.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <set>
#include <vector>

namespace zok {

class LineArray;

// The application's SPL calculation follows the arrays that Model::replaceArray
// swaps. It lives in a layer above the document and fills this seam.
class ArrayReplacementListener
{
public:
    virtual ~ArrayReplacementListener() = default;
    virtual void arrayReplaced(AbstractLineArray* oldArray, AbstractLineArray* newArray) = 0;
};

// The unique-name rule for names given one after another to a list that only grows
// meanwhile, as reading and copying a document do: each name given is taken at once,
// and the numbers tried for a base go on from the one last given for it, since the
// ones below stay taken.
class UniqueNamer
{
public:
    explicit UniqueNamer(const QList<QString>& taken);
    QString take(const QString& name);

private:
    QSet<QString> taken_;
    QHash<QString, int> lastNumber_;
};

// The root of the project document.
class Model : public ModelNode
{
public:
    Model();
    Model(const Model& other);
    struct ForCalculation
    {
    };
    // A copy for the SPL calculation or an export: the processors are left out.
    Model(const Model& other, ForCalculation);
    ~Model() override;

    std::string typeName() const override { return "Model"; }
    std::vector<node::BaseNode*> getChildren() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    // Makes this document equal to the other in place: the Model, its venue, its
    // link-group manager and its processors container survive; arrays are replaced.
    void copyFrom(const Model& other);

    const std::vector<AbstractLineArray*>& arrays() const { return arrays_; }
    void addArray(AbstractLineArray* array);
    // Takes ownership; the array is destroyed in every case.
    void removeArray(AbstractLineArray* array);
    void replaceArray(AbstractLineArray* oldArray, AbstractLineArray* newArray);
    // Replaces an array the user edited with its new design, keeping what ties the
    // old one to the rest of the design: the link groups of its equalizers (place by
    // place among the array's equalizers), the network binding of each module whose
    // place the new design fills with the same product and leaves unbound, and its
    // place in the selection.
    void replaceArrayKeepingLinks(AbstractLineArray* oldArray, AbstractLineArray* newArray);

    void soloArray(LineArray* array);
    bool unsoloArray(LineArray* array);
    bool isArraySoloed(const LineArray* array) const;
    // A copy of the solo set.
    std::set<const AbstractLineArray*> markedArrays() const;
    // Empties the solo set without a notice; the caller announces the change.
    void clearMarkedArrays() { solo_.clear(); }

    Processors& processors() { return processors_; }
    const Processors& processors() const { return processors_; }
    void addProcessor(ProcessorNode* processor);

    // Whether this is the main window's document, the one document online; each
    // processor is told of a change, and a processor added goes online or offline
    // by it.
    bool isCurrent() const { return current_; }
    void setCurrent(bool current);

    Venue* venue() const { return venue_; }
    LinkGroupManager* linkGroups() const { return linkGroups_; }

    QString uniqueArrayName(const QString& name) const;

    static void setArrayReplacementListener(ArrayReplacementListener* listener);

private:
    void sendSoloNotice();
    void destroyArrays();
    QList<QString> arrayNames() const;
    // Online in the main window's document, offline in any other.
    void followOnlineMode(ProcessorNode* processor);

    std::vector<AbstractLineArray*> arrays_;
    std::set<const LineArray*> solo_;
    Processors processors_;
    Venue* venue_ = nullptr;
    LinkGroupManager* linkGroups_ = nullptr;
    bool calculationCopy_ = false;
    bool current_ = false;
    // Set while the document is read or copied, when arrays are only added.
    UniqueNamer* addingNames_ = nullptr;
};

// The unique-name rule: the name itself when no name of the list bears it, otherwise
// its base followed by the first free number from 2 on.
QString uniqueName(const QString& name, const QList<QString>& taken);

} // namespace zok
