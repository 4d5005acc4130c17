#include "devices/processor/ProcessorRegistry.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <gtest/gtest.h>

namespace {

using zok::LoadErrors;
using zok::Model;
using zok::Processor;

// A family serving the products whose id begins with "AMP".
class AmpProcessor : public Processor
{
public:
    using Processor::Processor;
    std::string typeName() const override { return "Amp"; }
    zok::ProcessorNode* clone() const override
    {
        auto* copy = new AmpProcessor(productId(), nullptr);
        copy->BaseNode::copyFrom(*this);
        return copy;
    }
    int familyStarts = 0;

protected:
    void activateFamily() override { ++familyStarts; }
};

class ProcessorRegistryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        zok::registerProcessorClass([](const std::string& productId, zok::node::BaseNode* parent) -> Processor* {
            return productId.rfind("AMP", 0) == 0 ? new AmpProcessor(productId, parent) : nullptr;
        });
    }
};

TEST_F(ProcessorRegistryTest, CreatesTheClassThatServesTheProduct)
{
    Model model;
    std::unique_ptr<Processor> made(zok::createProcessor("AMP-4", &model));
    ASSERT_NE(dynamic_cast<AmpProcessor*>(made.get()), nullptr);
    EXPECT_EQ(made->productId(), "AMP-4");
    EXPECT_EQ(made->parent(), &model);
    EXPECT_EQ(zok::createProcessor("DSP-1", &model), nullptr);
}

TEST_F(ProcessorRegistryTest, ActivationStartsTheFamilyOnce)
{
    AmpProcessor processor("AMP-1", nullptr);
    processor.activate();
    processor.activate();
    EXPECT_TRUE(processor.isActive());
    EXPECT_EQ(processor.familyStarts, 1);
}

TEST_F(ProcessorRegistryTest, DocumentReadsWritesAndCopiesRegisteredProcessors)
{
    auto root = juce::parseXML(R"(<document docversion="2"><model><venue/>
        <processor productid="AMP-2"><node id="31"/></processor><processor productid="DSP-9"/>
        <linkgroups/></model></document>)");
    Model model;
    LoadErrors errors;
    EXPECT_FALSE(zok::DocumentReader(&model).readDocument(*root, errors));
    EXPECT_EQ(errors.details(LoadErrors::ProcessorNotSupported), (QList<QString>{"DSP-9"}));
    ASSERT_EQ(model.processors().processors().size(), 1u);
    auto* read = dynamic_cast<AmpProcessor*>(model.processors().processors()[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->familyStarts, 1);
    EXPECT_EQ(model.findById(31), read);

    const auto written = read->toXml();
    EXPECT_EQ(written->getTagName(), "processor");
    EXPECT_EQ(written->getStringAttribute("productid"), "AMP-2");

    Model copy(model);
    ASSERT_EQ(copy.processors().processors().size(), 1u);
    EXPECT_EQ(copy.findById(read->getId(false)), copy.processors().processors()[0]);
}

} // namespace
