#pragma once

#include "model/ModelNode.h"

#include <string>
#include <vector>

namespace zok {

class Equalizer;
class LinkGroup;

// The document's link groups: names and numbers them, finds the group of a node,
// links and unlinks nodes, and deletes a group that has lost its members.
class LinkGroupManager : public ModelNode
{
public:
    explicit LinkGroupManager(node::BaseNode* parent);
    ~LinkGroupManager() override;

    std::string typeName() const override { return "Link Group Manager"; }
    std::vector<node::BaseNode*> getChildren() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // Groups of unknown types are skipped; groups already present stay.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    const std::vector<LinkGroup*>& groups() const { return groups_; }
    // Takes ownership; the name is made unique ("Link Group 2") and the group gets
    // the smallest free number.
    void addGroup(LinkGroup* group);
    // Deletes the group when it is one of this manager's.
    void removeGroup(LinkGroup* group);
    void clear();
    // Clones of the groups in place of its own; their members are found by the
    // document's reference pass.
    void assignFrom(const std::vector<LinkGroup*>& groups);
    // The document copy: the node part, so that the copy is found by the other's
    // identity, then the other's groups.
    void copyFrom(const LinkGroupManager& other);

    LinkGroup* findGroupOf(const node::BaseNode* node) const;
    bool isLinked(const node::BaseNode* node) const;
    // Every group holding the node, or all groups for null.
    std::vector<LinkGroup*> groupsOf(const node::BaseNode* node) const;
    // Takes the node out of its first group; a group left empty is deleted.
    bool unlinkNode(node::BaseNode* node);
    // Links the target to the source's equalizer group, or both in a new group;
    // the target takes the source's settings.
    bool linkEqualizers(Equalizer* source, Equalizer* target, bool joinExisting, const std::string& name);

    int nextFreeNumber() const;

private:
    std::vector<LinkGroup*> groups_;
};

} // namespace zok
