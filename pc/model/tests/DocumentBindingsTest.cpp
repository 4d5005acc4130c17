#include "model/tests/ArrayFixtures.h"
#include "model/tests/XmlText.h"

#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zok::testing {
namespace {

class DocumentBindings : public ArrayFixture
{
};

// Every binding of the document in document order, as "id/name/input type".
std::vector<std::string> bindingsOf(const Model& model)
{
    std::vector<std::string> found;
    for (const AbstractNetworkDevice* binding : bindingsInTree(model))
        found.push_back(binding->id() + "/" + binding->name() + "/" + binding->inputType());
    return found;
}

TEST_F(DocumentBindings, TheSecondBindingOfAnIdInDocumentOrderStaysUnboundWhateverTheNesting)
{
    const std::string first =
        R"(<linearrayitem productid="A"><network_device id="dup" name="first" inputType="net"/></linearrayitem>)";
    const std::string second =
        R"(<linearrayitem productid="A"><network_device id="dup" name="second" inputType="analog"/></linearrayitem>)";
    const auto array = [](const std::string& items) { return "<linearray>" + items + "</linearray>"; };
    const auto group = [](const std::string& columns) { return "<linearraygroup>" + columns + "</linearraygroup>"; };
    const struct
    {
        const char* nesting;
        std::string model;
    } cases[] = {
        {"two arrays", array(first) + array(second)},
        {"one array", array(first + second)},
        {"one column of a group", group(array(first + second))},
        {"two columns of a group", group(array(first) + array(second))},
        // Line arrays stand before groups once read, whatever the file's order.
        {"a group written before an array", group(array(second)) + array(first)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.nesting);
        Model model;
        LoadErrors errors;
        const auto root = parseXml(("<document docversion=\"2\"><model>" + each.model + "</model></document>").c_str());
        ASSERT_TRUE(DocumentReader(&model).readDocument(*root, errors));
        // The unbound one keeps the rest of what it read.
        EXPECT_EQ(bindingsOf(model), (std::vector<std::string>{"dup/first/net", "//analog"}));
        const juce::String saved = model.toXml()->toString();
        EXPECT_EQ(saved.indexOf("id=\"dup\""), saved.lastIndexOf("id=\"dup\""));
        EXPECT_TRUE(saved.contains("id=\"dup\""));
    }
}

} // namespace
} // namespace zok::testing
