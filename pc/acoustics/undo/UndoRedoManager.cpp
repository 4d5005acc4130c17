/*
 * Keeps the undo history as whole copies of the document and its SPL state. Undoable notices
 * collect in pending_ and restart a quiet timer; when it fires, or an interaction ends,
 * timerCallback stores them as one snapshot. index_ is the snapshot the live document stands at,
 * and restore copies another one back. Undo, redo and jumps first flush what still waits on the
 * timer, so a recent edit is a step of its own.
 */
#include "acoustics/undo/UndoRedoManager.h"

namespace zok {

QString UndoRedoManager::Snapshot::changeText() const
{
    if (changes.empty())
        return QString();
    QString text = QString::fromStdString(changes.begin()->description);
    const int count = static_cast<int>(changes.size());
    // Two changes give " and 1 other modification", three give " and 2 other modifications".
    if (count >= 2)
        text += UndoRedoManager::tr(" and %1 other modification%2")
                    .arg(count - 1)
                    .arg(count == 2 ? QString() : QStringLiteral("s"));
    return text;
}

UndoRedoManager::UndoRedoManager(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<zok::Model*>();
    qRegisterMetaType<zok::SplCalcThreadManager*>();
}

UndoRedoManager::~UndoRedoManager()
{
    stopTimer();
    if (document_)
        document_->removeListener(this);
}

void UndoRedoManager::setDocument(zok::Model* document, zok::SplCalcThreadManager* splManager)
{
    if (document == document_)
        return;
    stopTimer();
    if (document_)
        document_->removeListener(this);
    clear();
    // A gesture on the document that went away makes no step of the next.
    interactions_ = 0;
    document_ = document;
    splManager_ = splManager;
    if (!document_) {
        // The commands of the document that went away must not stay enabled.
        emitAvailability();
        return;
    }
    document_->addListener(this);
    // Takes the first snapshot at once: index 0 is the base state that undo can return to.
    timerCallback();
}

void UndoRedoManager::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source == document_) {
        // The document is being destroyed: copying it later would read freed memory.
        setDocument(nullptr, nullptr);
        return;
    }
    if ((notice.flags & node::BaseNode::Notice::Undoable) == 0)
        return;
    // Each undoable notice restarts the wait, so a quick burst of edits becomes one step.
    stopTimer();
    // Copying a snapshot back raises notices too; recording them would add a step and cut off the
    // redo tail.
    if (restoring_)
        return;
    pending_.insert(Change{notice.source, notice.kind, notice.flags, notice.description});
    if (!isInteracting())
        juce::Timer::startTimer(quietTimeMs);
}

void UndoRedoManager::beginInteraction()
{
    // Only the outermost begin flushes, which keeps earlier edits out of the gesture's step and
    // gives a cancel its state to return to.
    if (interactions_++ == 0)
        flushPending();
}

void UndoRedoManager::endInteraction()
{
    if (interactions_ == 0)
        return;
    if (--interactions_ == 0 && !pending_.empty())
        timerCallback();
}

void UndoRedoManager::cancelInteraction()
{
    if (interactions_ == 0)
        return;
    // Drops all nesting levels; the matching endInteraction calls then return at their zero check.
    interactions_ = 0;
    if (pending_.empty())
        return;
    pending_.clear();
    // The start of the interaction is the state the history stands at.
    if (document_ && index_ < static_cast<int>(snapshots_.size()))
        restore(index_);
}

void UndoRedoManager::timerCallback()
{
    stopTimer();
    if (document_) {
        auto snapshot = std::make_unique<Snapshot>();
        snapshot->changes = pending_;
        snapshot->document = std::make_unique<Model>(*document_);
        if (splManager_) {
            // Built on the snapshot's own document, not the live one.
            snapshot->splState = std::make_unique<SplCalcThreadManager>(snapshot->document.get(), *splManager_);
            // Only the live SPL state computes; a stored one holds no running worker.
            if (SplCalcThread* current = snapshot->splState->currentCalcThread())
                current->setRunning(false);
        }
        snapshot->taken = QDateTime::currentDateTime();
        pending_.clear();

        // A new step after an undo discards the redo tail: with five snapshots and index_ 2,
        // snapshots 3 and 4 go and the new one becomes 3.
        if (static_cast<size_t>(index_) + 1 < snapshots_.size())
            snapshots_.erase(snapshots_.begin() + index_ + 1, snapshots_.end());
        snapshots_.push_back(std::move(snapshot));
        if (snapshots_.size() > static_cast<size_t>(maxSnapshots))
            snapshots_.erase(snapshots_.begin());
        // Taken from the size, so it holds even when the oldest snapshot was just dropped.
        index_ = static_cast<int>(snapshots_.size()) - 1;
    }
    emitAvailability();
}

void UndoRedoManager::flushPending()
{
    if (isTimerRunning())
        timerCallback();
}

void UndoRedoManager::undo()
{
    if (isInteracting())
        return;
    flushPending();
    if (!canUndo())
        return;
    restore(index_ - 1);
}

void UndoRedoManager::redo()
{
    if (isInteracting())
        return;
    // If this stores a pending edit, the redo tail is gone and canRedo turns false.
    flushPending();
    if (!canRedo())
        return;
    restore(index_ + 1);
}

void UndoRedoManager::jumpTo(int position)
{
    auto isTarget = [this, position] {
        return document_ && !isInteracting() && position != index_ && position >= 0 && position < static_cast<int>(snapshots_.size());
    };
    if (!isTarget())
        return;
    flushPending();
    // The flush may have dropped the redo tail the position pointed into.
    if (isTarget())
        restore(position);
}

void UndoRedoManager::restore(int position)
{
    index_ = position;
    const Snapshot& snapshot = *snapshots_[static_cast<size_t>(position)];
    restoring_ = true;
    document_->copyFrom(*snapshot.document);
    if (splManager_ && snapshot.splState) {
        splManager_->assign(*snapshot.splState, document_);
        // Stored states have their calculation stopped, so the live one must be started again
        // after the assignment.
        if (SplCalcThread* current = splManager_->currentCalcThread())
            if (!current->isRunning())
                current->setRunning(true);
    }
    restoring_ = false;
    emitAvailability();
}

bool UndoRedoManager::canUndo() const
{
    return document_ && index_ >= 1;
}

bool UndoRedoManager::canRedo() const
{
    return document_ && index_ + 1 < static_cast<int>(snapshots_.size());
}

QString UndoRedoManager::undoText() const
{
    // A snapshot holds the changes that led to it, so undo is named by the current one and redo by
    // the next.
    return canUndo() ? snapshots_[static_cast<size_t>(index_)]->changeText() : QString();
}

QString UndoRedoManager::redoText() const
{
    return canRedo() ? snapshots_[static_cast<size_t>(index_) + 1]->changeText() : QString();
}

void UndoRedoManager::emitAvailability()
{
    emit undoAvailable(canUndo(), undoText());
    emit redoAvailable(canRedo(), redoText());
}

void UndoRedoManager::clear()
{
    snapshots_.clear();
    // With an empty list, index 0 makes both canUndo and canRedo false.
    index_ = 0;
}

} // namespace zok
