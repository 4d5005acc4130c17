// The diagnostics window of a Kestor loudspeaker against the simulated one as a
// process on loopback, reached over its direct link as the connection manager
// links it; what the loudspeaker heard is read from its log.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "devices/dante/DanteVersions.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/kestor/tests/link/KestorLinkFixture.h"
#include "resources/Resources.h"
#include "service/dialogs/KestorDriverTestWidget.h"
#include "service/dialogs/MetersWidget.h"
#include "testing/ModalWindows.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace zok::kestortest {
namespace {

// The product with its logo modes as an enumeration of the definition.
QString logoDefinition(const QString& statusSegment)
{
    // QString::replace changes nothing and reports nothing when the searched text is absent. Both
    // searched texts must therefore match what definitionXml writes letter for letter, or the
    // product silently keeps its plain numeric parameter.
    QString text = definitionXml({}, statusSegment);
    // The limits become labels along with the format: the range 0 to 2 turns into off to
    // fault_only, which the table below numbers 0 to 3, so the product gains a fourth mode.
    text.replace(QStringLiteral("<Param name='logo_mode' format='unsigned' default='0' min='0' max='2'/>"),
                 QStringLiteral("<Param name='logo_mode' format='logo' default='off' min='off' max='fault_only'/>"));
    // Puts the enumeration directly after the root's opening tag. The type name logo here has to
    // equal the format named in the parameter above, since that is the link between the two.
    text.replace(QStringLiteral("<LoudspeakerDefinitions>"),
                 QStringLiteral("<LoudspeakerDefinitions><Table name='enum'><EnumType type='logo'>"
                                "<EnumValue label='off'>0</EnumValue><EnumValue label='on'>1</EnumValue>"
                                "<EnumValue label='on_limiting'>2</EnumValue><EnumValue label='fault_only'>3</EnumValue>"
                                "</EnumType></Table>"));
    return text;
}

// Each test starts with a running simulated loudspeaker, its settled device and the shown window.
// The window is the one object deleted here; sim and device are borrowed from the base fixture's
// helpers.
class KestorDiagnostics : public KestorLinks
{
protected:
    // The definition must be written and the old library dropped before the loudspeaker starts,
    // because the device's parameter dictionary, asserted below, comes from the product's
    // definition.
    void SetUp() override
    {
        KestorLinks::SetUp();
        initSonoplexisResources();
        // The product again, with its logo modes, read afresh.
        writeProduct(productText(), logoDefinition(statusSegment()));
        DefinitionLibrary::deleteInstance();
        // This second definition is added by hand to the fresh library, so it has to come after
        // deleteInstance, which would throw it away.
        ZokDefinitionFile module;
        module.ident = bindingProduct();
        module.networkData = std::make_unique<NetworkData>();
        HangMode flown;
        flown.name = QStringLiteral("hang");
        module.hangModes.append(flown);
        DefinitionLibrary::instance()->addDefinition(module);
        sim = &startSim(QStringLiteral("127.0.0.2"));
        device = settledDevice(*sim);
        ASSERT_TRUE(kestorOf(device)->parameterDictionary());
        // The product record the Dante layer would hold.
        DanteManfVersions product;
        // Read from the top, 0x01020003 is byte 01, byte 02 and then 0003, which the window shows
        // as 1.2.3 in front of its hardware mark.
        product.softwareVersion = 0x01020003;
        device->setManfVersions(product);
        // The two null arguments leave the window without a binding from outside, so it makes its
        // own, which a test below examines. The cast gives null for any other kind of widget, and
        // the assertion then stops the set-up.
        window = qobject_cast<DiagnosticViewDialog*>(DiagnosticViewDialog::openForDanteDevice(device, nullptr, nullptr));
        ASSERT_TRUE(window);
        window->show();
    }

    void TearDown() override
    {
        // The window goes first because it holds a link that the base fixture's parts serve. The
        // QPointer is already null when a test deleted the window itself, and deleting null does
        // nothing.
        delete window.data();
        KestorLinks::TearDown();
    }

    template <class Widget>
    Widget* child(const char* name) const
    {
        return window->findChild<Widget*>(QLatin1String(name));
    }

    // The logo values of the uploads the loudspeaker heard since the mark.
    std::vector<uint32_t> logoUploads(int mark) const
    {
        // The name is resolved through the device's own dictionary, so the filter below follows
        // the definition instead of fixed numbers.
        int group = 0;
        int id = 0;
        EXPECT_TRUE(ZOKDeviceParameterInterface::parseParameterName(
            *kestorOf(device)->parameterDictionary(), QStringLiteral("ePID_DEVICE_LOGO_MODE"), &group, &id));
        std::vector<uint32_t> values;
        // Word 0 of an upload is compared with the parameter's id, bits 8 to 15 of word 1 with its
        // group, and word 2 is the value. A second word of 0x0200, for example, gives group 2. The
        // size test stands first so that shorter messages are skipped before their words are read.
        for (const SimKestorProcess::Heard& message : sim->heard(mark))
            if (message.id == SetParameterId && message.payload.size() >= 3 && int(message.payload[0]) == id &&
                int((message.payload[1] >> 8) & 0xFF) == group)
                values.push_back(message.payload[2]);
        return values;
    }

    // The Dante reboot requests queued for the device's module.
    int danteReboots() const
    {
        int count = 0;
        // The list is shared with the worker, so the lock is held for the whole walk and released
        // on return.
        QMutexLocker locker(&worker->queueMutex);
        // Counts messages still in the queue whose body bytes 2 and 3 are 00 90. The length is
        // checked before the body is read.
        for (const CmcMessage* message = worker->context.messageList; message; message = message->next)
            if (message->length >= 4 && message->body[2] == 0x00 && message->body[3] == 0x90)
                ++count;
        return count;
    }

    SimKestorProcess* sim = nullptr;
    DanteDevice* device = nullptr;
    QPointer<DiagnosticViewDialog> window;
};

TEST_F(KestorDiagnostics, ShowsItsOwnAreaAndTheLogoModesWithoutNotesOrPages)
{
    QWidget* area = child<QWidget>("widgetKestorArea");
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->isVisible());
    EXPECT_TRUE(area->findChild<MetersWidget*>());
    EXPECT_TRUE(area->findChild<KestorDriverTestWidget*>());
    EXPECT_FALSE(child<QWidget>("widgetNotesArea")->isVisible());
    EXPECT_FALSE(child<QWidget>("tabWidget")->isVisible());
    EXPECT_FALSE(child<QWidget>("pushButtonCalibrateTilt")->isVisible());
    auto* logo = child<QComboBox>("comboBoxLogoLED");
    ASSERT_TRUE(logo->isVisible());
    QStringList modes;
    for (int i = 0; i < logo->count(); ++i)
        modes << logo->itemText(i);
    // The order is that of the enumeration's values, and the labels are made readable: on_limiting
    // appears as On - Limiting.
    EXPECT_EQ(modes, (QStringList{"Off", "On", "On - Limiting", "Fault Only"}));
    // The entry carries the enumeration's value as its data, so the upload need not depend on the
    // position in the list.
    EXPECT_EQ(logo->itemData(3).toInt(), 3);
    // The simulated loudspeaker reports both hardware variant words 0.
    EXPECT_EQ(child<QLabel>("labelProductVersionVal")->text(), "1.2.3p4B");
    EXPECT_EQ(child<QLabel>("labelTiltX")->text(), "Angle");
    QTest::qWait(200);
    saveShot(window, QStringLiteral("diagnostics-kestor"));
}

TEST_F(KestorDiagnostics, AWindowOpenedWithoutABindingHoldsItsOwnLinkWhileItLives)
{
    NetworkDanteDevice* own = window->ownBinding();
    ASSERT_TRUE(own);
    EXPECT_EQ(window->binding(), own);
    EXPECT_EQ(QString::fromStdString(own->id()), device->id());
    EXPECT_TRUE(links->holdsBinding(own));
    delete window.data();
    EXPECT_FALSE(links->holdsBinding(own));
}

TEST_F(KestorDiagnostics, TwoQuickLogoChangesStartOneUpload)
{
    auto* logo = child<QComboBox>("comboBoxLogoLED");
    // The log's length now serves as a mark: reading from it leaves out whatever was heard during
    // set-up.
    const int mark = sim->size();
    // The second change falls while the first one's upload is still under way and is dropped, so
    // value 1 is expected below and not 2.
    logo->setCurrentIndex(1);
    logo->setCurrentIndex(2);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !logoUploads(mark).empty(); }, 10000));
    // The wait above ends at the first upload. Half a second more gives a second one time to show
    // itself before the values are compared.
    testing::runEventLoopFor(500);
    EXPECT_EQ(logoUploads(mark), (std::vector<uint32_t>{1}));

    // Once the upload has reported, the next change goes out.
    const int next = sim->size();
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] {
            // A combo box signals a change only when its index differs, so each poll flips between
            // 3 and 2. Flips made before the first upload has reported may be dropped; a later one
            // gets through and ends the wait.
            logo->setCurrentIndex(logo->currentIndex() == 3 ? 2 : 3);
            return !logoUploads(next).empty();
        },
        10000));
}

TEST_F(KestorDiagnostics, ARebootAskedAndConfirmedGoesOverTheLinkAndToTheDanteModule)
{
    acceptRecords();
    const int mark = sim->size();
    QString title;
    // The answer is arranged before the click, because the click does not return until the modal
    // box is closed.
    testing::whenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(child<QPushButton>("pushButtonReset"), Qt::LeftButton);
    EXPECT_EQ(title, "Reboot ORVO-1?");
    // After No, neither path may have been used. The same mark can then serve the second round, as
    // no reboot lies behind it.
    EXPECT_FALSE(heardId(*sim, sim::kestorwire::Reboot, mark));
    EXPECT_EQ(danteReboots(), 0);

    testing::whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    QTest::mouseClick(child<QPushButton>("pushButtonReset"), Qt::LeftButton);
    // The link's message travels to another process and has to be awaited, while the Dante request
    // is counted in the local queue afterwards.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return heardId(*sim, sim::kestorwire::Reboot, mark); }, 5000));
    for (const SimKestorProcess::Heard& message : sim->heard(mark))
        if (message.id == sim::kestorwire::Reboot) {
            EXPECT_EQ(message.payload, (std::vector<uint32_t>{2}));
        }
    EXPECT_EQ(danteReboots(), 1);
}

} // namespace
} // namespace zok::kestortest
