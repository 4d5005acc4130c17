/*
 * Supplies a document node and small view models whose Qt properties become the rows that the
 * property editor's tests look at. Properties marked USER are the rows, and entries such as
 * enumNames, tooltip, enabled, visible and ChildCount follow the row they describe, so the order
 * of the declarations matters. FollowingRows reads and writes a SchemeNode; LabelledRows and
 * NestedRows take one but answer from themselves, and NamedDrawings and CountedArrays hold lists
 * of real document nodes.
 */
#pragma once

#include "model/Drawing.h"
#include "model/LineArray.h"
#include "model/ModelNode.h"
#include "shell/properties/AbstractViewModelObject.h"

#include <QPointF>
#include <QStringList>

#include <vector>

namespace zok::testing {

// A document node whose values the scheme's view models show.
class SchemeNode : public ModelNode
{
public:
    explicit SchemeNode(node::BaseNode* parent)
        : ModelNode(parent)
    {
    }
    std::string typeName() const override { return "Scheme"; }

    // Plain fields: setting one sends no notice by itself, so a test that changes it has to see to
    // the notice.
    double value = 1.0;
    bool rowEnabled = true;
    bool rowVisible = true;
    QString tip;
};

// Labels, a combo row and the writes they make.
class LabelledRows : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(double Zone_Start READ zoneStart WRITE setZoneStart USER true)
    Q_PROPERTY(QString Ground_Stack READ stack USER true)
    Q_PROPERTY(QString Ground_Stack_ READ otherStack USER true)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Mode READ mode WRITE setMode USER true)
    Q_PROPERTY(QStringList enumNames READ modeNames CONSTANT)

public:
    // The node is not kept; the values live in this object, so a new one starts again at 2.5 and
    // the first mode.
    explicit LabelledRows(SchemeNode*) {}
    double zoneStart() const { return zoneStart_; }
    void setZoneStart(double value) { zoneStart_ = value; }
    QString stack() const { return QStringLiteral("flown"); }
    QString otherStack() const { return QStringLiteral("stacked"); }
    ComboOption mode() const { return mode_; }
    void setMode(ComboOption mode) { mode_ = mode; }
    QStringList modeNames() const { return {"Narrow", "Wide", "Sweep"}; }

    double zoneStart_ = 2.5;
    ComboOption mode_ = ComboOption(0);
};

// Rows nested by markers, a row type without rows and a marker that is no number.
class NestedRows : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(QString Parent READ text USER true)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(double One READ number USER true)
    Q_PROPERTY(double Two READ number USER true)
    Q_PROPERTY(double Three READ number USER true)
    Q_PROPERTY(double Four READ number USER true)
    Q_PROPERTY(QString Coverage READ text USER true)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(bool Modify READ flag USER true)
    Q_PROPERTY(bool Override_Z_Bounds READ flag USER true)
    Q_PROPERTY(ChildCount 2 READ marker CONSTANT)
    Q_PROPERTY(double Start_Z READ number USER true)
    Q_PROPERTY(double End_Z READ number USER true)
    Q_PROPERTY(double Last READ number USER true)
    Q_PROPERTY(double Size READ number USER true)
    Q_PROPERTY(QPointF Point READ point USER true)
    Q_PROPERTY(QString tooltip READ pointTip CONSTANT)
    Q_PROPERTY(ChildCount x READ marker CONSTANT)
    Q_PROPERTY(double After READ number USER true)

public:
    // Parent's marker of 3 takes in One, Two and Three, leaving Four beside it; among the rows
    // under Coverage, Override_Z_Bounds carries a marker of its own, so nesting goes two deep.
    explicit NestedRows(SchemeNode*) {}
    QString text() const { return QStringLiteral("-"); }
    double number() const { return 1.0; }
    bool flag() const { return true; }
    // Point is the type that gets no row; After comes behind its tooltip and the marker x to show
    // that reading goes on.
    QPointF point() const { return {}; }
    QString pointTip() const { return QStringLiteral("about the point"); }
};

// A row whose state and value follow the node, counting its reads and writes.
class FollowingRows : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue USER true)
    Q_PROPERTY(bool enabled READ isEnabled)
    Q_PROPERTY(bool visible READ isVisible)
    Q_PROPERTY(QString tooltip READ tip)

public:
    explicit FollowingRows(SchemeNode* node)
        : node_(node)
    {
    }
    double value() const
    {
        ++reads;
        return node_->value;
    }
    void setValue(double value)
    {
        // Nothing compares old and new, so writing the same value counts and notifies too; the
        // node is set before the notice so that listeners read the new value.
        ++writes;
        node_->value = value;
        node_->notifyChanged(false, true);
    }
    bool isEnabled() const { return node_->rowEnabled; }
    bool isVisible() const { return node_->rowVisible; }
    QString tip() const { return node_->tip; }

    mutable int reads = 0;
    int writes = 0;

private:
    // Borrowed and never deleted here; the getters reach through it, so the node has to outlive
    // this object.
    SchemeNode* node_;
};

// Stands in for the drawings' view model: the first drawing's name, written to
// every drawing it was given.
class NamedDrawings : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName USER true)

public:
    explicit NamedDrawings(std::vector<Drawing*> drawings)
        : drawings(std::move(drawings))
    {
    }
    // Needs at least one drawing, as front() of an empty vector is undefined.
    QString name() const { return drawings.front()->name(); }
    void setName(const QString& name)
    {
        for (Drawing* drawing : drawings)
            drawing->setName(name);
    }

    std::vector<Drawing*> drawings;
};

// Stands in for the arrays' view model: how many arrays it shows.
class CountedArrays : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(int Arrays READ count USER true)

public:
    explicit CountedArrays(std::vector<LineArray*> arrays)
        : arrays(std::move(arrays))
    {
    }
    // Counts the arrays handed over at construction; another selection needs a new object.
    int count() const { return int(arrays.size()); }

    std::vector<LineArray*> arrays;
};

} // namespace zok::testing
