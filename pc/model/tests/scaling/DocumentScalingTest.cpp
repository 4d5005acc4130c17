// Reading a document, copying it as an undo snapshot does, writing it and tearing it
// down take work in proportion to its length. The work is counted, not timed: as the
// allocations made on the way, which a document twice as long may double but no more.

#include "core/tests/SettingsFixture.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/tests/GroupProducts.h"
#include "model/tests/scaling/AllocationCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zok {
namespace {

class DocumentScaling : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        testing::GroupProducts::addAll();
    }

    void TearDown() override
    {
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    // One networked column box as the program writes it, bound to a device of its own.
    static std::string box(int number)
    {
        Model model;
        auto* array = new LineArray();
        model.addArray(array);
        array->addItemForProduct("NETCOL", -1, false, false);
        const std::string id = "device-" + std::to_string(number);
        array->firstItem()->networkDevice()->setDevice(id, id);
        return array->firstItem()->toXml()->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
            .toStdString();
    }

    static std::string document(const std::string& model)
    {
        return R"(<?xml version="1.0" encoding="UTF-8"?><document docversion="2"><model>)" + model
               + "</model></document>";
    }

    // The allocations made while the document is read, copied, written and torn down.
    static testing::AllocationTally workOf(const std::string& text)
    {
        const auto root = parseDocumentText(QByteArray::fromStdString(text));
        EXPECT_NE(root, nullptr);
        if (!root)
            return {};
        const testing::AllocationTally before = testing::allocationTally();
        {
            Model model;
            LoadErrors errors;
            EXPECT_TRUE(DocumentReader(&model).readDocument(*root, errors));
            const Model snapshot(model);
            auto saved = createDocumentElement();
            saved->addChildElement(model.toXml().release());
            EXPECT_FALSE(documentText(*saved).isEmpty());
        }
        const testing::AllocationTally after = testing::allocationTally();
        return {after.allocations - before.allocations, after.bytes - before.bytes};
    }

    // The documents of count and of twice as many parts take at most about twice the work.
    static void expectLinear(const std::function<std::string(int)>& make, int count)
    {
        const testing::AllocationTally once = workOf(make(count));
        const testing::AllocationTally twice = workOf(make(2 * count));
        EXPECT_LE(double(twice.allocations), slack * double(once.allocations))
            << once.allocations << " allocations for " << count << ", " << twice.allocations << " for twice as many";
        EXPECT_LE(double(twice.bytes), slack * double(once.bytes))
            << once.bytes << " bytes for " << count << ", " << twice.bytes << " for twice as many";
    }

    static constexpr double slack = 2.2;
};

TEST_F(DocumentScaling, BoxesInOneArray)
{
    expectLinear(
        [](int boxes) {
            std::string text = R"(<linearray name="Main">)";
            for (int i = 0; i < boxes; ++i)
                text += box(i);
            return document(text + "</linearray>");
        },
        150);
}

TEST_F(DocumentScaling, ArraysOfOneBoxOfOneName)
{
    expectLinear(
        [](int arrays) {
            std::string text;
            for (int i = 0; i < arrays; ++i)
                text += R"(<linearray name="Array">)" + box(i) + "</linearray>";
            return document(text);
        },
        150);
}

TEST_F(DocumentScaling, ColumnsOfOneNameInOneGroup)
{
    expectLinear(
        [](int columns) {
            std::string text = R"(<linearraygroup name="Group">)";
            for (int i = 0; i < columns; ++i)
                text += R"(<linearray name="A column of the group">)" + box(i) + "</linearray>";
            return document(text + "</linearraygroup>");
        },
        150);
}

TEST_F(DocumentScaling, LegacySurfaceChain)
{
    expectLinear(
        [](int segments) {
            std::string chain;
            for (int i = 0; i < segments; ++i)
                chain += R"(<surface angle="0.01" length="300">)";
            for (int i = 0; i < segments; ++i)
                chain += "</surface>";
            return document("<venue>" + chain + "</venue>");
        },
        500);
}

} // namespace
} // namespace zok
