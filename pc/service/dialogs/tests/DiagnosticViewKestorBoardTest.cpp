// What a Kestor loudspeaker's diagnostics window tells of its board: the
// product version's hardware marks from the words of the device's hardware
// report, fed to its specifics as they come off the link, and the angle row
// that models without a tilt sensor leave out.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "devices/dante/DanteVersions.h"
#include "devices/kestor/tests/KestorLinkSupport.h"
#include "resources/Resources.h"
#include "sim/kestor/SimKestorWire.h"

#include <QLabel>
#include <QPointer>

#include <vector>

namespace zok::kestortest {
namespace {

namespace wire = sim::kestorwire;

// Position of "SILLO12" in the line's model table, a model listed by default
// as having no tilt sensor.
constexpr std::size_t untiltedModel = 12;

WireMessage hardwareReport(std::vector<uint32_t> words)
{
    WireMessage made;
    made.sequence = 9;
    made.flags = wire::Reply;
    made.id = wire::GetHardwareInfo;
    made.payload = std::move(words);
    return made;
}

class KestorBoard : public KestorLink
{
protected:
    void SetUp() override
    {
        KestorLink::SetUp();
        initSonoplexisResources();
        writeProduct(modelText(kestorModelIds[untiltedModel]), definitionXml({}, statusSegment()));
        DefinitionLibrary::deleteInstance();
    }

    void TearDown() override
    {
        delete window.data();
        KestorLink::TearDown();
    }

    static QString modelText(quint64 model)
    {
        QByteArray text;
        for (int shift = 56; shift >= 0 && ((model >> shift) & 0xff) != 0; shift -= 8)
            text += char((model >> shift) & 0xff);
        return QString::fromLatin1(text);
    }

    // A Kestor device of the model with a product record of version 1.2.3,
    // unless told otherwise.
    DanteDevice* addModule(const QString& name, quint64 model, bool withProduct = true)
    {
        DanteDevice* added = addKestor(name, model);
        if (withProduct) {
            DanteManfVersions product;
            product.softwareVersion = 0x01020003;
            added->setManfVersions(product);
        }
        return added;
    }

    QLabel* open(DanteDevice* of)
    {
        delete window.data();
        window = qobject_cast<DiagnosticViewDialog*>(DiagnosticViewDialog::openForDanteDevice(of, nullptr, nullptr));
        return window ? window->findChild<QLabel*>(QStringLiteral("labelProductVersionVal")) : nullptr;
    }

    QLabel* label(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name)); }

    QPointer<DiagnosticViewDialog> window;
};

TEST_F(KestorBoard, TheProductVersionCarriesTheBoardOfTheFirstHardwareReport)
{
    const uint32_t word0 = 0x2023001D;
    const uint32_t word1 = 0xC10A0B0C;
    const struct
    {
        const char* what;
        std::vector<std::vector<uint32_t>> reports;
        const char* version;
    } cases[] = {
        {"no report yet", {}, "1.2.3p4"},
        {"no variant words", {{word0, word1}}, "1.2.3p4"},
        {"first word only", {{word0, word1, 1}}, "1.2.3p5"},
        {"both words 0", {{word0, word1, 0, 0}}, "1.2.3p4B"},
        {"both words 1", {{word0, word1, 1, 1}}, "1.2.3p5R"},
        {"bit 0 of the first word, another second word", {{word0, word1, 3, 2}}, "1.2.3p5"},
        {"bit 0 clear, second word 1", {{word0, word1, 2, 1}}, "1.2.3p4R"},
        {"a later report changes nothing", {{word0, word1, 0, 0}, {word0, word1, 1, 1}}, "1.2.3p4B"},
        {"too short a report, then a whole one", {{word0}, {word0, word1, 1, 0}}, "1.2.3p5B"},
    };
    int number = 0;
    for (const auto& each : cases) {
        DanteDevice* module = addModule(QStringLiteral("Kestor-board-%1").arg(++number), linkModel());
        for (const std::vector<uint32_t>& words : each.reports)
            deliver(hardwareReport(words), specificsOf(module));
        QLabel* version = open(module);
        ASSERT_TRUE(version) << each.what;
        EXPECT_EQ(version->text(), QLatin1String(each.version)) << each.what;
    }

    // Without a product record there is no version to mark.
    DanteDevice* bare = addModule(QStringLiteral("Kestor-bare"), linkModel(), false);
    deliver(hardwareReport({word0, word1, 1, 1}), specificsOf(bare));
    QLabel* version = open(bare);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->text().isEmpty()) << version->text().toStdString();
}

TEST_F(KestorBoard, ListedModelsLeaveOutTheAngleRow)
{
    open(addModule(QStringLiteral("Kestor-tilted"), linkModel()));
    ASSERT_TRUE(window);
    window->show();
    EXPECT_TRUE(label("labelTiltX")->isVisible());
    EXPECT_EQ(label("labelTiltX")->text(), QStringLiteral("Angle"));
    EXPECT_TRUE(label("labelTiltXVal")->isVisible());
    EXPECT_EQ(label("labelTiltXVal")->text(), QStringLiteral("0"));

    open(addModule(QStringLiteral("Kestor-untilted"), kestorModelIds[untiltedModel]));
    ASSERT_TRUE(window);
    window->show();
    EXPECT_FALSE(label("labelTiltX")->isVisible());
    EXPECT_FALSE(label("labelTiltXVal")->isVisible());

    // The list is the setting's: once it names the first model instead, that
    // one hides its row and the other shows it.
    settings->setValue("kestorModelsWithoutAngle", QStringList{linkModelText()});
    open(worker->liveTable.value(QStringLiteral("Kestor-tilted")));
    window->show();
    EXPECT_FALSE(label("labelTiltX")->isVisible());
    EXPECT_FALSE(label("labelTiltXVal")->isVisible());
    open(worker->liveTable.value(QStringLiteral("Kestor-untilted")));
    window->show();
    EXPECT_TRUE(label("labelTiltX")->isVisible());
    EXPECT_EQ(label("labelTiltX")->text(), QStringLiteral("Angle"));
}

} // namespace
} // namespace zok::kestortest
