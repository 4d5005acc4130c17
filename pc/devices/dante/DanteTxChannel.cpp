/*
 * Holds a transmit channel and its labels, both as nodes. The channel owns the labels through raw
 * pointers in labelList: the copy constructor clones them, assignFrom matches them up by position
 * and the destructor destroys them. Label order counts, since the first label is the name shown
 * and equals compares them index by index.
 */
#include "devices/dante/DanteTxChannel.h"

#include "core/TextFunctions.h"
#include "devices/dante/DanteDumpText.h"
#include "devices/dante/DanteRecordFields.h"

#include <algorithm>

namespace zok {

DanteLabel::DanteLabel(const QString& labelName)
    : name(labelName)
{
}

DanteLabel::DanteLabel(const DanteLabel& other)
    : BaseNode(other)
    , name(other.name)
{
}

DanteLabel::~DanteLabel()
{
    // Removal is announced from the destructor's body, while name is still alive; the members are
    // destroyed once the body ends.
    beginDestruction();
    notifyRemoved();
}

std::string DanteLabel::typeName() const
{
    return "DanteLabel";
}

void DanteLabel::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    if (const auto* label = dynamic_cast<const DanteLabel*>(&other))
        assignAnnounced(*this, name, label->name);
}

DanteTxChannel::DanteTxChannel(const DanteTxChannel& other)
    : BaseNode(other)
    , id(other.id)
    , name(other.name)
    , sampleRate(other.sampleRate)
{
    // Each label is cloned, since two channels holding the same pointer would both destroy it.
    for (const DanteLabel* label : other.labelList)
        appendLabel(new DanteLabel(*label));
}

DanteTxChannel::~DanteTxChannel()
{
    beginDestruction();
    notifyRemoved();
    // The labels go last, so they still exist while the removal is announced. A count of 0 keeps
    // none of them.
    destroyRecordsPast(labelList, 0);
}

void DanteTxChannel::appendLabel(DanteLabel* label)
{
    label->setParent(this);
    labelList.push_back(label);
}

QString DanteTxChannel::displayName() const
{
    return labelList.empty() ? name : labelList.front()->name;
}

bool DanteTxChannel::equals(const DanteTxChannel& other) const
{
    // Equal sizes also keep the index below valid for both lists.
    if (id != other.id || name != other.name || sampleRate != other.sampleRate
        || labelList.size() != other.labelList.size())
        return false;
    for (size_t index = 0; index < labelList.size(); ++index)
        if (labelList[index]->name != other.labelList[index]->name)
            return false;
    return true;
}

bool DanteTxChannel::assignFrom(const DanteTxChannel& other)
{
    bool changed = assignAnnounced(*this, id, other.id);
    changed |= assignAnnounced(*this, name, other.name);
    changed |= assignAnnounced(*this, sampleRate, other.sampleRate);
    // When labels A, B, C take over A, D, common is 2: A stays, B is renamed to D, and C is
    // destroyed at the end.
    const size_t common = std::min(labelList.size(), other.labelList.size());
    for (size_t index = 0; index < common; ++index) {
        if (labelList[index]->name != other.labelList[index]->name) {
            labelList[index]->name = other.labelList[index]->name;
            changed = true;
        }
    }
    for (size_t index = common; index < other.labelList.size(); ++index) {
        labelList.push_back(new DanteLabel(other.labelList[index]->name));
        changed = true;
    }
    changed |= destroyRecordsPast(labelList, other.labelList.size());
    return changed;
}

QString DanteTxChannel::dumpText() const
{
    QString text = QStringLiteral("DanteTxChannel\n id        : %1\n c name    : %2\n samplerate: %3\n"
                                  " muted     : %4\n enabled   : %5\n stale     : %6")
                       .arg(QString::number(id), name, QString::number(sampleRate), boolToText(muted),
                            boolToText(enabled), boolToText(stale));
    for (const DanteLabel* label : labelList)
        text += QLatin1Char('\n') + danteIndented(QStringLiteral("DanteLabel\n  name  : %1").arg(label->name));
    return text;
}

std::string DanteTxChannel::typeName() const
{
    return "DanteTxChannel";
}

void DanteTxChannel::copyFrom(const node::BaseNode& other)
{
    BaseNode::copyFrom(other);
    if (const auto* channel = dynamic_cast<const DanteTxChannel*>(&other))
        assignFrom(*channel);
}

std::vector<node::BaseNode*> DanteTxChannel::getChildren() const
{
    // The vector is a fresh one, but labelList still owns the labels it points to.
    return {labelList.begin(), labelList.end()};
}

} // namespace zok
