/*
 * Tests the Kestor specifics on their own, without a device. One object made with zero ids serves
 * as the creator that matches announced ids and makes specifics, while others are made directly to
 * check their answers on restart, outgoing bytes and model traits. Many calls go through the
 * DanteDeviceSpecifics base, so they exercise the virtual interface. Objects that the creator
 * makes are given back with destroy().
 */
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorConnectionManager.h"

#include "core/StartupTables.h"
#include "definitions/ProductCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zok {
namespace {

// Reads a packed id back into text from the top byte down and stops at the first zero byte. For
// "ORVO8" the O sits at shift 56 and the 8 at shift 24; the empty byte at shift 16 ends the loop.
// An id with all eight bytes used ends when the shift falls below 0.
QString modelText(quint64 id)
{
    QByteArray text;
    for (int shift = 56; shift >= 0 && ((id >> shift) & 0xff) != 0; shift -= 8)
        text += char((id >> shift) & 0xff);
    return QString::fromLatin1(text);
}

TEST(DanteDeviceSpecificsKestor, AwaitedWhileTheDirectLinkIsDownAndRebootedUnderTheNameItCameBackWith)
{
    struct Case
    {
        bool established;
        const char* restartName;
        bool waiting;
        const char* rebootName;
    };
    // The name the device came back with counts only while the direct link is down. With the link
    // up, "Amp-3b" is ignored and the name passed in is returned; with the link down and no new
    // name, the passed name is returned as well.
    const Case cases[] = {
        {true, "", false, "Amp-3"},
        {true, "Amp-3b", false, "Amp-3"},
        {false, "", true, "Amp-3"},
        {false, "Amp-3b", true, "Amp-3b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.established << " '" << c.restartName << "'");
        DanteDeviceSpecificsKestor kestor(0x4B45, 0x4B31, 0);
        kestor.directLink.established = c.established;
        kestor.setDeviceName(QString::fromLatin1(c.restartName));
        const DanteDeviceSpecifics& asDante = kestor;
        EXPECT_EQ(asDante.waitingForDevice(), c.waiting);
        EXPECT_EQ(asDante.rebootName(QStringLiteral("Amp-3")), QString::fromLatin1(c.rebootName));
    }
}

// The bytes are copied when asked, so the caller's buffer may be gone by the
// time the post is made, and nothing reaches the connection manager before.
TEST(DanteDeviceSpecificsKestor, OutgoingBytesArePostedToTheConnectionManagerOnlyWhenThePostIsMade)
{
    std::vector<KestorConnectionManagerMessage> posted;
    // A connection to a plain functor is direct, so the lambda runs inside the emitting call and
    // the list is already filled when post() returns.
    const QMetaObject::Connection connection =
        QObject::connect(KestorConnectionManager::instance(), &KestorConnectionManager::postGUIMessage,
                         [&posted](const KestorConnectionManagerMessage& message) { posted.push_back(message); });
    const DanteDeviceSpecificsKestor kestor(0x4B45, 0x4B31, 0);
    std::function<void()> post;
    {
        // The zero in the middle shows that the given length counts and not a terminator.
        quint8 bytes[3] = {1, 0, 255};
        post = static_cast<const DanteDeviceSpecifics&>(kestor).directLinkPost(QStringLiteral("Amp-3"), bytes, 3);
        // Overwrites the source before the post is made. A post that held only the pointer would
        // send 7 first, or read a buffer whose scope has ended.
        bytes[0] = 7;
    }
    ASSERT_TRUE(post);
    EXPECT_TRUE(posted.empty());
    post();
    // The manager is shared and outlives this test, while the lambda refers to a local vector, so
    // the connection has to go before the vector does.
    QObject::disconnect(connection);

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, KestorConnectionManagerMessage::SendBytes);
    EXPECT_EQ(posted[0].deviceName, QStringLiteral("Amp-3"));
    // The length is given because the text contains a zero byte.
    EXPECT_EQ(posted[0].bytes, QByteArray("\x01\x00\xff", 3));
}

// The creator knows the line's model texts; the X variants are the
// maker's devices of those models too, but no model text of their own.
TEST(DanteDeviceSpecificsKestor, CreatorKnowsTheLineModelTextsAndMatchesTheMakersDevicesOfThem)
{
    // "ORVO8X" shows the difference between the two questions: it has no model id of its own, so
    // the text gives 0, yet the creator matches its packed code. "ORVO8ORV" fills all eight bytes
    // and begins with a known model, which must not be enough for a match.
    const quint64 maker = packedAsciiCode("ZOK");
    const struct
    {
        const char* text;
        bool known;
        bool matched;
    } cases[] = {{"ORVO8", true, true},     {"SILLO21", true, true}, {"ORVO8X", false, true},
                 {"BRENTA6X", false, true}, {"ORVO9", false, false}, {"orvo8", false, false},
                 {"", false, false},        {"ORVO8ORV", false, false}};
    DanteDeviceSpecificsKestor creator(0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const quint64 id = DanteDeviceSpecificsKestor::modelIdFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(id, c.known ? packedAsciiCode(c.text) : 0u);
        EXPECT_EQ(creator.matches(maker, packedAsciiCode(c.text)), c.matched);
    }
    // A known model under another maker's id is not matched.
    EXPECT_FALSE(creator.matches(packedAsciiCode("KES"), packedAsciiCode("ORVO8")));
    DanteDeviceSpecifics* made = creator.create(maker, packedAsciiCode("ORVO8"));
    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(made);
    ASSERT_NE(kestor, nullptr);
    EXPECT_EQ(kestor->modelId(), packedAsciiCode("ORVO8"));
    EXPECT_EQ(kestor->amplifierChannels.size(), size_t(DanteDeviceSpecificsKestor::AmplifierChannelCount));
    made->destroy();
}

// Every model of the line can be simulated: each model text begins with
// one of the families that pick the line's specifics.
TEST(DanteDeviceSpecificsKestor, EveryModelTextOfTheLineMakesSimulatedSpecificsOfThatModel)
{
    // The simulated name is the model text, a suffix and the device number after the bar:
    // "ORVO8-A|4" must give the model ORVO8 and number 4.
    DanteDeviceSpecificsKestor creator(0, 0, 0);
    for (quint64 model : kestorModelIds) {
        const QString text = modelText(model);
        SCOPED_TRACE(text.toStdString());
        DanteDeviceSpecifics* made = creator.createSimulated(text + QStringLiteral("-A|4"));
        auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(made);
        ASSERT_NE(kestor, nullptr);
        EXPECT_EQ(kestor->modelId(), model);
        EXPECT_EQ(kestor->deviceNumber(), 4);
        made->destroy();
    }
}

// A device that announces the X variant of a model is made as that model,
// remembering the variant; only the maker's id and the plain model texts are
// the creator's own.
TEST(DanteDeviceSpecificsKestor, AVariantIdIsMatchedAndMadeAsItsPlainModel)
{
    // The two id tables run in parallel: the X variant at index i belongs to the plain model at
    // the same index. A row added to or moved in one table must be matched in the other, or this
    // loop fails.
    const quint64 maker = packedAsciiCode("ZOK");
    DanteDeviceSpecificsKestor creator(0, 0, 0);
    for (std::size_t i = 0; i < kestorModelIds.size(); ++i) {
        const QString plain = modelText(kestorModelIds[i]);
        SCOPED_TRACE(plain.toStdString());
        ASSERT_TRUE(creator.matches(maker, kestorXModelIds[i]));
        // The deleter calls destroy(), so the object is released even when an assertion further
        // down ends the test early.
        std::unique_ptr<DanteDeviceSpecifics, void (*)(DanteDeviceSpecifics*)> made(
            creator.create(maker, kestorXModelIds[i]), [](DanteDeviceSpecifics* s) { s->destroy(); });
        // The cast to a reference throws when the object is of another class, which fails the test
        // without a null check.
        auto& kestor = dynamic_cast<DanteDeviceSpecificsKestor&>(*made);
        EXPECT_EQ(kestor.modelId(), kestorModelIds[i]);
        EXPECT_EQ(kestor.productName(), plain);
        EXPECT_TRUE(kestor.variantModel);
        EXPECT_EQ(kestor.manufacturerId(), maker);

        EXPECT_TRUE(creator.matchesName(plain));
        EXPECT_FALSE(creator.matchesName(modelText(kestorXModelIds[i])));
        DanteDeviceSpecifics* byName = creator.createByName(plain);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(dynamic_cast<DanteDeviceSpecificsKestor&>(*byName).modelId(), kestorModelIds[i]);
        // Made by its plain name, the same model must not carry the variant mark.
        EXPECT_FALSE(dynamic_cast<DanteDeviceSpecificsKestor&>(*byName).variantModel);
        byName->destroy();
    }
    // The maker's id is compared whole: "ZOKX" begins with "ZOK" and is still refused.
    EXPECT_FALSE(creator.matches(packedAsciiCode("ZOKX"), kestorModelIds[0]));
    EXPECT_EQ(creator.createByName(QStringLiteral("ORVO9")), nullptr);
    EXPECT_EQ(creator.createByName(modelText(kestorXModelIds[0])), nullptr);
    // Whatever the object was made with, it answers the maker's id.
    EXPECT_EQ(DanteDeviceSpecificsKestor(0x4B45, kestorModelIds[0], 0).manufacturerId(), maker);
}

// The models are numbered from one here, so 6 and 14 are indexes 5 and 13 of the id table. These
// two are the subwoofers, and the same two suppress neighbour mirroring. Reordering the id table
// would move both traits to other models.
TEST(DanteDeviceSpecificsKestor, TwoModelsKeepTheirNeighboursAndOneInputTypeHasNoMeterFlag)
{
    for (std::size_t i = 0; i < kestorModelIds.size(); ++i) {
        DanteDeviceSpecificsKestor kestor(packedAsciiCode("ZOK"), kestorModelIds[i], 0);
        const bool unmirrored = i + 1 == 6 || i + 1 == 14;
        EXPECT_EQ(kestor.suppressesNeighbourMirroring(), unmirrored) << i + 1;
        EXPECT_EQ(kestor.isSubwoofer(), unmirrored) << i + 1;
    }
    DanteDeviceSpecificsKestor kestor(packedAsciiCode("ZOK"), kestorModelIds[0], 0);
    // Of the types 0 to 4 just type 2 is refused.
    for (int type = 0; type <= 4; ++type)
        EXPECT_EQ(kestor.supportsInputType(type), type != 2) << type;
    EXPECT_TRUE(kestor.supportsMetering());
}

} // namespace
} // namespace zok
