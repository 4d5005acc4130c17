/*
 * Hands the contents of a parsed project or preset tree to the Model given to the constructor. A
 * project goes as a whole through Model::fromXml, after an older layout has been rearranged in
 * place. A preset is first read into a new array or processor held by a unique_ptr, and release
 * passes it to the Model after its fromXml has succeeded, so a failed read frees it again. The
 * Model pointer is not owned, and nothing else is kept between calls.
 */
#include "model/DocumentReader.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

namespace zok {

namespace {

QString attributeText(const juce::XmlElement& element, const char* name)
{
    return fromJuceString(element.getStringAttribute(name));
}

} // namespace

DocumentReader::DocumentReader(Model* model)
    : model_(model)
{
}

bool DocumentReader::readDocument(juce::XmlElement& root, LoadErrors& errors)
{
    if (!root.hasTagName("document")) {
        errors.add(LoadErrors::NotADocument, notADocumentDetail);
        return false;
    }
    const QString version = attributeText(root, "docversion");
    if (compareVersions(QStringLiteral("2"), version) > 0) {
        errors.add(LoadErrors::NewerFormat, version);
        return false;
    }
    // The older layout, still used by the built-in new-document text, has the venue
    // and the arrays directly in "document".
    if (!root.getChildByName("model")) {
        auto* model = new juce::XmlElement("model");
        // Passing false detaches the child without deleting it, and addChildElement then takes
        // ownership, so each pass leaves root one child shorter and the order is kept. The new
        // element joins root after the loop; added earlier, it would be among the children being
        // moved.
        while (auto* child = root.getFirstChildElement()) {
            root.removeChildElement(child, false);
            model->addChildElement(child);
        }
        root.addChildElement(model);
    }
    return model_->fromXml(root.getChildByName("model"), version, errors);
}

bool DocumentReader::readArrayPreset(const juce::XmlElement& root, LoadErrors& errors)
{
    // A root that is not "document" is taken to be the array element itself, in format 1 and of
    // the plain LineArray kind, since there is no version or wrapper to read.
    QString version = QStringLiteral("1");
    const juce::XmlElement* element = &root;
    std::unique_ptr<AbstractLineArray> array;
    if (!root.hasTagName("document")) {
        array = std::make_unique<LineArray>();
    } else {
        version = attributeText(root, "docversion");
        if ((element = root.getChildByName("linearray")))
            array = std::make_unique<LineArray>();
        else if ((element = root.getChildByName("linearraygroup")))
            array = std::make_unique<LineArrayGroup>();
        else
            return false;
    }
    if (!array->fromXml(element, version, errors))
        return false;
    model_->addArray(array.release());
    return true;
}

bool DocumentReader::readProcessorPreset(const juce::XmlElement* root, LoadErrors& errors)
{
    if (!root)
        return false;
    QString version = QStringLiteral("1");
    const juce::XmlElement* element = root;
    if (root->hasTagName("document")) {
        version = attributeText(*root, "docversion");
        element = root->getChildByName("processor");
        if (!element)
            return false;
    }
    // The "productid" attribute picks the concrete node type, so the node has to be created before
    // fromXml can read the rest of the element.
    std::unique_ptr<ProcessorNode> processor(
        createProcessorNode(element->getStringAttribute("productid").toStdString(), model_));
    if (!processor || !processor->fromXml(element, version, errors))
        return false;
    model_->addProcessor(processor.release());
    return true;
}

} // namespace zok
