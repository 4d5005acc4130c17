#pragma once

#include "model/ModelNode.h"

#include <QString>
#include <set>
#include <string>
#include <vector>

namespace zok {

// Document nodes tied together: a change made to one member is copied onto the
// others at once, inside the notice of that change. Members are not owned; a member
// that leaves the document takes itself out of the group.
class LinkGroup : public ModelNode, public node::BaseNode::Listener
{
public:
    // The file's names of the group kinds.
    static constexpr const char* baseType = "linkGroup";
    static constexpr const char* defaultName = "Link Group";

    explicit LinkGroup(const std::string& name);
    // The name, and the members as ids waiting for the reference pass.
    LinkGroup(const LinkGroup& other);
    ~LinkGroup() override;

    // A new group of the same class copied from this one, with the given parent.
    virtual LinkGroup* clone(node::BaseNode* parent) const;
    // How the dock names a member.
    virtual QString memberLabel(const node::BaseNode* node) const;
    // A new member takes over the linked state of the group; false when the node
    // cannot join or is already a member.
    virtual bool addNode(node::BaseNode* node);
    virtual bool removeNode(node::BaseNode* node);
    // Copies the linked state of source onto target.
    virtual void syncNode(node::BaseNode* source, node::BaseNode* target);

    std::string typeName() const override { return name_; }
    std::vector<node::BaseNode*> getChildren() const override;
    void resolveReferences() override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    void nodeChanged(const Notice& notice) override;

    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    int number() const { return number_; }
    void setNumber(int number) { number_ = number; }
    bool isMember(const node::BaseNode* node) const;
    // Whether addNode would take the node, were it not a member yet.
    virtual bool canLink(const node::BaseNode* node) const;
    std::vector<node::BaseNode*> otherMembers(const node::BaseNode* node) const;
    // The first member in member order; null when there is none.
    node::BaseNode* firstMember() const;
    size_t memberCount() const { return members_.size(); }
    const std::vector<std::string>& pendingIds() const { return pendingIds_; }

protected:
    // The element of the kind: its "options" filled by the kind, its "nodes" with
    // the ids the kind gives for its members.
    std::unique_ptr<juce::XmlElement> groupElement(const char* type) const;
    virtual void writeOptions(juce::XmlElement& options) const;
    // The id a member is written with; 0 leaves the member out.
    virtual int64_t memberFileId(const node::BaseNode* member) const;
    // The node child, the name and the member ids.
    void readGroupElement(const juce::XmlElement& element, const QString& version, LoadErrors& errors);

private:
    struct ByIdentity
    {
        bool operator()(const node::BaseNode* a, const node::BaseNode* b) const;
    };

    std::string name_;
    std::set<node::BaseNode*, ByIdentity> members_;
    std::vector<std::string> pendingIds_;
    int number_ = 0;
};

} // namespace zok
