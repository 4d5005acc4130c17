// The Quembra status table against a simulated amplifier as a process on
// loopback, which serves an observable error resource laid out by a demo
// definition: section A with a code and a flags byte, section B with a code.
#include "service/dialogs/QuembraStatusWidget.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/quembra/QuembraDevice.h"

#include "VospaLinkFixture.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace zok {
namespace {

using namespace vospa_test;

// The simulated amplifier's own definition with its error resource replaced
// by the demo sections and their code tables.
QString demoDefinitionText()
{
    QFile file(QStringLiteral(SIM_QUEMBRA_DEFINITION));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("<Param name=\"codes\" type=\"u16\" len=\"4\"/>"),
                 QStringLiteral("<Param name=\"A_code\" type=\"u16\" len=\"1\" enum=\"10\"/>"
                                "<Param name=\"A_flags\" type=\"u8\" len=\"1\"/>"
                                "<Param name=\"B_code\" type=\"u8\" len=\"1\" enum=\"11\"/>"));
    text.replace(QStringLiteral("<Table name=\"enum\">"),
                 QStringLiteral("<Table name=\"enum\">"
                                "<EnumType type=\"10\" name=\"a_codes\">"
                                "<EnumValue label=\"No Error\">0</EnumValue>"
                                "<EnumValue label=\"Over Temperature\">1</EnumValue>"
                                "<EnumValue label=\"Clip Notice\">-1</EnumValue></EnumType>"
                                "<EnumType type=\"11\" name=\"b_codes\">"
                                "<EnumValue label=\"Fine\">0</EnumValue>"
                                "<EnumValue label=\"Fan Stalled\">3</EnumValue></EnumType>"));
    return text;
}

class QuembraStatusWidgetTest : public VospaLinkFixture
{
protected:
    void SetUp() override
    {
        const QString text = demoDefinitionText();
        ASSERT_TRUE(text.contains(QStringLiteral("A_code")));
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("demo-status.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        auto parameters = std::make_shared<QuembraParameterDefinitionFile>();
        ASSERT_TRUE(parameters->read(text));
        definition = parameters;
        ZokDefinitionFile product;
        product.ident = QString::fromLatin1(QuembraDevice::productModelName);
        product.display_name = product.ident;
        product.networkData = std::make_unique<NetworkData>();
        product.networkData->setDeviceType(NetworkDeviceType::Quembra);
        product.networkData->quembraParameters = parameters;
        DefinitionLibrary::instance()->addDefinition(product);

        sim = std::make_unique<SimAmpProcess>(
            QStringList{QStringLiteral("--definition=") + path, QStringLiteral("--heartbeat-ms=100")});
        start(*sim, 1);
        VospaConnection* link = connection();
        ASSERT_TRUE(link);
        device = std::make_unique<QuembraDevice>(link);
        device->netConnect();
        ASSERT_TRUE(waitUntil([&] { return device->isConnected(); }, 5000));
        widget = std::make_unique<QuembraStatusWidget>(nullptr, device.get());
        widget->resize(460, 160);
        widget->show();
        // Before the amplifier's first answer.
        initialTexts = QStringList{textOf(0), textOf(1)};
        ASSERT_TRUE(sim->waitForLine(QRegularExpression(QStringLiteral("observe=0 path=status/ampli/errors")), 3000));
    }

    void TearDown() override
    {
        widget.reset();
        device.reset();
        VospaLinkFixture::TearDown();
        sim.reset();
    }

    QString textOf(int row) const { return widget->item(row, QuembraStatusWidget::MessageColumn)->text(); }
    QColor colourOf(int row) const
    {
        return widget->item(row, QuembraStatusWidget::MessageColumn)->foreground().color();
    }

    // The resource's new bytes, and the table once it has shown them: the
    // row given changes to the text given.
    bool serve(const char* hex, int row, const QString& text)
    {
        return sim->command(QStringLiteral("store status/ampli/errors %1").arg(QLatin1String(hex)))
               && waitUntil([&] { return textOf(row) == text; }, 3000);
    }

    QTemporaryDir folder;
    std::shared_ptr<const QuembraParameterDefinitionFile> definition;
    std::unique_ptr<SimAmpProcess> sim;
    std::unique_ptr<QuembraDevice> device;
    std::unique_ptr<QuembraStatusWidget> widget;
    QStringList initialTexts;
};

TEST_F(QuembraStatusWidgetTest, EachSectionShowsWhatItsCodeAndFlagsSay)
{
    ASSERT_EQ(widget->rowCount(), 2);
    ASSERT_EQ(widget->columnCount(), 2);
    EXPECT_EQ(widget->horizontalHeaderItem(0)->text(), QStringLiteral("Section"));
    EXPECT_EQ(widget->horizontalHeaderItem(1)->text(), QStringLiteral("Status Message"));
    EXPECT_EQ(widget->item(0, 0)->text(), QStringLiteral("A"));
    EXPECT_EQ(widget->item(1, 0)->text(), QStringLiteral("B"));
    EXPECT_EQ(initialTexts, (QStringList{QStringLiteral("--"), QStringLiteral("--")}));

    // B has no flags: its errors are anomalies at Init; its code ends where the
    // payload ends.
    ASSERT_TRUE(serve("01000001", 1, QStringLiteral("Anomaly: Fan Stalled (at Init)")));
    EXPECT_EQ(colourOf(1), QColor(Qt::blue));
    EXPECT_EQ(textOf(0), QStringLiteral("Anomaly: Over Temperature (at Init)"));
    EXPECT_EQ(colourOf(0), QColor(Qt::blue));
    saveShot(widget.get(), QStringLiteral("quembra-status"));

    const struct
    {
        const char* payload;
        const char* text;
        Qt::GlobalColor colour;
    } flags[] = {
        {"01000300", "FATAL: Over Temperature (at Boot)", Qt::red},
        {"01000400", "Anomaly: Over Temperature (at Shutdown)", Qt::blue},
        {"01000700", "FATAL: Over Temperature (at Run Time)", Qt::red},
        {"01000200", "Anomaly: Over Temperature (at Boot)", Qt::blue},
        // An entry numbered 0 or less is no error, whatever the flags.
        {"00000700", "No Error", Qt::darkGray},
        {"02000100", "Clip Notice", Qt::darkGray},
    };
    for (const auto& entry : flags) {
        SCOPED_TRACE(entry.payload);
        ASSERT_TRUE(serve(entry.payload, 0, QLatin1String(entry.text)));
        EXPECT_EQ(colourOf(0), QColor(entry.colour));
        EXPECT_EQ(textOf(1), QStringLiteral("Fine"));
        EXPECT_EQ(colourOf(1), QColor(Qt::darkGray));
    }

    // A code beyond its table leaves its row's text; the other row shows that
    // the payload came.
    ASSERT_TRUE(serve("01000101", 0, QStringLiteral("FATAL: Over Temperature (at Init)")));
    ASSERT_TRUE(serve("0500ff00", 1, QStringLiteral("Fine")));
    EXPECT_EQ(textOf(0), QStringLiteral("FATAL: Over Temperature (at Init)"));
    ASSERT_TRUE(serve("0100ff02", 0, QStringLiteral("FATAL: Over Temperature (at Run Time)")));
    EXPECT_EQ(textOf(1), QStringLiteral("Fine"));

    // A payload of another resource changes nothing.
    const QuembraPDFGroup* other = definition->findParameterByPath(QStringLiteral("ampli/main_gain"));
    ASSERT_TRUE(other);
    widget->payloadReceived(other->id, QByteArray::fromHex("00000001"));
    EXPECT_EQ(textOf(0), QStringLiteral("FATAL: Over Temperature (at Run Time)"));
    EXPECT_EQ(textOf(1), QStringLiteral("Fine"));
}

// The flags byte lies past a payload cut after A's code: A reads as without
// flags, and B, wholly outside, keeps its text.
TEST_F(QuembraStatusWidgetTest, APayloadCutAfterTheFirstCodeReadsNoFlags)
{
    ASSERT_TRUE(serve("01000301", 0, QStringLiteral("FATAL: Over Temperature (at Boot)")));
    ASSERT_TRUE(serve("0100", 0, QStringLiteral("Anomaly: Over Temperature (at Init)")));
    EXPECT_EQ(textOf(1), QStringLiteral("Anomaly: Fan Stalled (at Init)"));
    // Shorter still: nothing decodes.
    ASSERT_TRUE(sim->command(QStringLiteral("store status/ampli/errors 00")));
    ASSERT_TRUE(sim->command(QStringLiteral("store status/ampli/errors")));
    pause(300);
    EXPECT_EQ(textOf(0), QStringLiteral("Anomaly: Over Temperature (at Init)"));
    EXPECT_EQ(textOf(1), QStringLiteral("Anomaly: Fan Stalled (at Init)"));
}

TEST_F(QuembraStatusWidgetTest, ARemovedDeviceIsForgottenAndItsRowsKeepTheirTexts)
{
    ASSERT_TRUE(serve("01000001", 1, QStringLiteral("Anomaly: Fan Stalled (at Init)")));
    device->notifyRemoved();
    ASSERT_TRUE(sim->command(QStringLiteral("store status/ampli/errors 00000000")));
    pause(300);
    EXPECT_EQ(textOf(1), QStringLiteral("Anomaly: Fan Stalled (at Init)"));
    EXPECT_EQ(textOf(0), QStringLiteral("Anomaly: Over Temperature (at Init)"));
    // The widget goes before the device, which must not call it afterwards.
    widget.reset();
    ASSERT_TRUE(sim->command(QStringLiteral("store status/ampli/errors 01000000")));
    pause(300);
}

} // namespace
} // namespace zok
