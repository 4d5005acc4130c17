#include "devices/haverstrand/services/HvJsonRpc.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zok {
namespace {

TEST(HvJsonRpc, ParamsThatAreOneObjectBecomeTheRequestsParams)
{
    struct Case
    {
        const char* members;
        const char* params;
    };
    const Case cases[] = {
        {R"({"a":1})", R"({"a":1})"},
        {R"("a":1)", R"({"a":1})"},
        {"", "{}"},
        {"{}", "{}"},
        // The members keep their order.
        {R"("ssid":"Hall \"B\"","passphrase":"x\\y")", R"({"ssid":"Hall \"B\"","passphrase":"x\\y"})"},
        {R"("dhcp":true,"mask":"255.255.255.0","port":80)", R"({"dhcp":true,"mask":"255.255.255.0","port":80})"},
        // A quote escaped in a value stays in the value: no member is added.
        {R"("a":"x\",\"method\":\"y")", R"({"a":"x\",\"method\":\"y"})"},
        {"\"name\":\"B\xc3\xbchne\"", "{\"name\":\"B\xfchne\"}"},
    };
    for (const Case& c : cases) {
        QByteArray params = "untouched";
        ASSERT_TRUE(hvJsonRpcParams(QString::fromUtf8(c.members), params)) << c.members;
        EXPECT_EQ(params, QByteArray(c.params)) << c.members;
    }
    QByteArray params;
    ASSERT_TRUE(hvJsonRpcParams(QStringLiteral(R"("a":"x\",\"method\":\"y")"), params));
    const QJsonObject request = QJsonDocument::fromJson(hvJsonRpcRequest("apply_lan", params)).object();
    EXPECT_EQ(request.value("method").toString(), QStringLiteral("apply_lan"));
    EXPECT_EQ(request.value("params").toObject().keys(), QStringList{"a"});
}

TEST(HvJsonRpc, TextThatIsNotExactlyOneObjectIsRefused)
{
    const char* const refused[] = {
        R"("a":1}, "method":"reboot", "x":{"b":2)",
        R"("a":)",
        R"("a":"x","method":"y)",
        "[1,2]",
        "{",
        "}",
        "a:1",
        R"({"a":1}{"b":2})",
    };
    for (const char* members : refused) {
        QByteArray params = "untouched";
        EXPECT_FALSE(hvJsonRpcParams(QString::fromUtf8(members), params)) << members;
        EXPECT_EQ(params, QByteArray("untouched")) << members;
    }
}

TEST(HvJsonRpc, TheRequestCarriesTheMethodAndTheConstantId)
{
    EXPECT_EQ(hvJsonRpcRequest("apply_lan", R"({"a":1})"),
              QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"apply_lan","params":{"a":1}})"));
    EXPECT_EQ(hvJsonRpcRequest(QStringLiteral("odd\"name"), "{}"),
              QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"odd\"name","params":{}})"));
}

TEST(HvJsonRpc, OneValueIsWrittenWithTheEscapesJsonRequires)
{
    EXPECT_EQ(hvJsonText(QStringLiteral("a\"b\\c\n")), QStringLiteral(R"("a\"b\\c\n")"));
    EXPECT_EQ(hvJsonText(true), QStringLiteral("true"));
    EXPECT_EQ(hvJsonText(1800), QStringLiteral("1800"));
}

} // namespace
} // namespace zok
