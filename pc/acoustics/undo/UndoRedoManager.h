#pragma once

#include "acoustics/SplCalcThreadManager.h"
#include "core/BaseNode.h"
#include "model/Model.h"

#include <juce_events/juce_events.h>

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace zok {

// Undo by snapshots: the undoable notices of the document are collected until
// 750 ms pass without another, then a full copy of the document and of its SPL
// calculation state is kept. Undo and redo copy a snapshot back into the live
// document in place, so the live objects and their listeners survive. A gesture
// that holds the manager from its press to its release (a drag, however long it
// pauses) is one step, taken when it ends.
class UndoRedoManager : public QObject, public node::BaseNode::Listener, public juce::Timer
{
    Q_OBJECT

public:
    // One undoable notice; the set of them names an undo step.
    struct Change
    {
        node::BaseNode* source = nullptr;
        int kind = node::BaseNode::Notice::Added;
        int flags = node::BaseNode::Notice::PlainChange;
        std::string description;

        bool operator<(const Change& other) const
        {
            return std::tie(source, kind, flags, description)
                   < std::tie(other.source, other.kind, other.flags, other.description);
        }
    };

    struct Snapshot
    {
        // The changes that led to this state.
        std::set<Change> changes;
        QDateTime taken;
        std::unique_ptr<Model> document;
        // Bound to the copy above, so declared after it and destroyed before it.
        std::unique_ptr<SplCalcThreadManager> splState;

        QString changeText() const;
    };

    static constexpr int quietTimeMs = 750;
    static constexpr int maxSnapshots = 50;

    explicit UndoRedoManager(QObject* parent = nullptr);
    ~UndoRedoManager() override;

    // While an interaction is held, undo, redo and jumps wait for it to end.
    void undo();
    void redo();
    // A position of the history; the current one or one outside it does nothing.
    void jumpTo(int position);

    // From a gesture's start to its end the changes are collected without the quiet
    // time; the changes collected before it become their own step first. The ends
    // pair with the starts; the last end takes the gesture's step, when it changed
    // anything.
    void beginInteraction();
    void endInteraction();
    // Ends every interaction held without a step, and puts the document back as it
    // was when the first began.
    void cancelInteraction();
    bool isInteracting() const { return interactions_ > 0; }

    QString undoText() const;
    QString redoText() const;
    void emitAvailability();
    // Drops every snapshot; the changes still collected are kept.
    void clear();

    Model* document() const { return document_; }
    const std::vector<std::unique_ptr<Snapshot>>& snapshots() const { return snapshots_; }
    int index() const { return index_; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // Takes the snapshot of the changes collected so far.
    void timerCallback() override;

public slots:
    void setDocument(zok::Model* document, zok::SplCalcThreadManager* splManager);

signals:
    void undoAvailable(bool available, QString text);
    void redoAvailable(bool available, QString text);

private:
    void flushPending();
    void restore(int position);
    bool canUndo() const;
    bool canRedo() const;

    std::vector<std::unique_ptr<Snapshot>> snapshots_;
    std::set<Change> pending_;
    int index_ = 0;
    Model* document_ = nullptr;
    SplCalcThreadManager* splManager_ = nullptr;
    bool restoring_ = false;
    int interactions_ = 0;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::Model*)
Q_DECLARE_METATYPE(zok::SplCalcThreadManager*)
