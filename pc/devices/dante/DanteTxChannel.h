#pragma once

#include "core/BaseNode.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace zok {

// A name that a device gives one of its transmit channels.
class DanteLabel : public node::BaseNode
{
public:
    DanteLabel() = default;
    explicit DanteLabel(const QString& labelName);
    DanteLabel(const DanteLabel& other);
    ~DanteLabel() override;

    QString name;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
};

// One transmit channel of a device, with its labels, which it owns.
class DanteTxChannel : public node::BaseNode
{
public:
    DanteTxChannel() = default;
    // Takes id, name, sample rate and labels; muted, enabled and stale keep
    // their initial values, as the kit's updates never carry them here.
    DanteTxChannel(const DanteTxChannel& other);
    ~DanteTxChannel() override;

    quint32 id = 0;
    QString name;
    quint32 sampleRate = 0;
    bool muted = false;
    bool enabled = true;
    bool stale = true;

    const std::vector<DanteLabel*>& labels() const { return labelList; }
    // Takes the label; it becomes a child of this channel.
    void appendLabel(DanteLabel* label);
    // The first label's name, else the channel's own name.
    QString displayName() const;

    // Id, name, sample rate and the labels' names.
    bool equals(const DanteTxChannel& other) const;
    // Id, name and sample rate field by field with announcements. Labels
    // change without notice: existing ones take the new names in place,
    // missing ones are appended without a parent, surplus ones destroyed
    // from the end.
    bool assignFrom(const DanteTxChannel& other);
    QString dumpText() const;

    std::string typeName() const override;
    void copyFrom(const node::BaseNode& other) override;
    std::vector<node::BaseNode*> getChildren() const override;

private:
    std::vector<DanteLabel*> labelList;
};

} // namespace zok
