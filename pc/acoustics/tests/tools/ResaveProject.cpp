// Opens a project and saves it again the way the program does: the document reader
// fills a new document, the SPL calculation manager reads its part, and the writer
// puts both back. Node identities start afresh in each process, so a project saved
// by this tool and saved again by it comes out byte for byte the same.
#include "acoustics/SplCalcThreadManager.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <cstdio>

namespace {

// Processors of the product "DEMO-AMP" keep only their document-node part.
class DemoProcessor : public zok::ProcessorNode
{
public:
    using ProcessorNode::ProcessorNode;
    std::string typeName() const override { return "DemoProcessor"; }
    zok::ProcessorNode* clone() const override
    {
        auto* copy = new DemoProcessor(nullptr);
        copy->copyNodeFrom(*this);
        return copy;
    }
    std::unique_ptr<juce::XmlElement> toXml() const override
    {
        auto element = elementWithNode("processor");
        element->setAttribute("productid", "DEMO-AMP");
        return element;
    }
    bool fromXml(const juce::XmlElement* element, const QString& version, zok::LoadErrors& errors) override
    {
        return readNodeChild(*element, version, errors);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <project> <saved project>\n", argv[0]);
        return 2;
    }
    zok::setProcessorFactory([](const std::string& productId, zok::node::BaseNode* parent) -> zok::ProcessorNode* {
        return productId == "DEMO-AMP" ? new DemoProcessor(parent) : nullptr;
    });
    auto root = zok::parseDocumentFile(juce::File(juce::String::fromUTF8(argv[1])));
    if (!root)
        return 3;
    zok::SplCalcThreadManager manager;
    zok::Model model;
    manager.setModel(&model);
    zok::LoadErrors errors;
    if (!zok::DocumentReader(&model).readDocument(*root, errors))
        return 4;
    if (const auto* splModels = root->getChildByName("model")->getChildByName("spl_models"))
        manager.readXml(*splModels, QString(), errors);

    auto document = zok::createDocumentElement();
    document->addChildElement(model.toXml().release());
    manager.addToDocument(document.get());
    manager.setModel(nullptr);
    return zok::writeDocumentFile(*document, juce::File(juce::String::fromUTF8(argv[2]))) ? 0 : 5;
}
