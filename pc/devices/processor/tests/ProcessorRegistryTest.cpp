#include "devices/processor/ProcessorRegistry.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <gtest/gtest.h>

namespace {

using zok::LoadErrors;
using zok::Model;
using zok::Processor;

// A family serving the products whose name begins with "KVQ71".
class AmpProcessor : public Processor
{
public:
    AmpProcessor(const std::string& productId, zok::node::BaseNode* parent)
        : Processor(QString::fromStdString(productId), parent)
    {
    }
    std::string typeName() const override { return "Amp"; }
    Processor* clone() const override { return new AmpProcessor(*this); }
    void goOnline() override { ++onlineCalls; }
    void goOffline() override { ++offlineCalls; }
    int onlineCalls = 0;
    int offlineCalls = 0;
};

class ProcessorRegistryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        zok::registerProcessorClass([](const std::string& productId, zok::node::BaseNode* parent) -> Processor* {
            return productId.rfind("KVQ71", 0) == 0 ? new AmpProcessor(productId, parent) : nullptr;
        });
    }
};

TEST_F(ProcessorRegistryTest, CreatesTheClassThatServesTheProduct)
{
    Model model;
    std::unique_ptr<Processor> made(zok::createProcessor("KVQ7116", &model));
    ASSERT_NE(dynamic_cast<AmpProcessor*>(made.get()), nullptr);
    EXPECT_EQ(made->productId(), "KVQ7116");
    EXPECT_EQ(made->parent(), &model);
    EXPECT_EQ(zok::createProcessor("KV72", &model), nullptr);
}

TEST_F(ProcessorRegistryTest, AProcessorJoiningADocumentGoesOnlineOrOfflineWithIt)
{
    Model offline;
    auto* first = new AmpProcessor("KVQ7113", nullptr);
    offline.addProcessor(first);
    EXPECT_EQ(first->offlineCalls, 1);
    EXPECT_EQ(first->onlineCalls, 0);

    Model online;
    online.setCurrent(true);
    auto* second = new AmpProcessor("KVQ7113", nullptr);
    online.addProcessor(second);
    EXPECT_EQ(second->onlineCalls, 1);
    EXPECT_EQ(second->offlineCalls, 0);
    // The document that stops being the main window's takes its processors offline.
    online.setCurrent(false);
    EXPECT_EQ(second->offlineCalls, 1);
}

TEST_F(ProcessorRegistryTest, DocumentReadsWritesAndCopiesRegisteredProcessors)
{
    auto root = juce::parseXML(R"(<document docversion="2"><model><venue/>
        <processor productid="KVQ7116"><node id="31"/></processor><processor productid="KV72"/>
        <linkgroups/></model></document>)");
    Model model;
    LoadErrors errors;
    EXPECT_FALSE(zok::DocumentReader(&model).readDocument(*root, errors));
    EXPECT_EQ(errors.details(LoadErrors::ProcessorNotSupported), (QList<QString>{"KV72"}));
    ASSERT_EQ(model.processors().processors().size(), 1u);
    auto* read = dynamic_cast<AmpProcessor*>(model.processors().processors()[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->offlineCalls, 1);
    EXPECT_EQ(model.findById(31), read);

    const auto written = read->toXml();
    EXPECT_EQ(written->getTagName(), "processor");
    EXPECT_EQ(written->getStringAttribute("productid"), "KVQ7116");

    Model copy(model);
    ASSERT_EQ(copy.processors().processors().size(), 1u);
    EXPECT_EQ(copy.findById(read->getId(false)), copy.processors().processors()[0]);
}

} // namespace
