// The service window of a Dante device that is no governor loudspeaker: it has no
// maintenance or log pages and no notes, and the notes slots do nothing; and a
// governor loudspeaker's window going with its device.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

class DiagnosticWindow : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initSonoplexisResources();
    }
};

TEST_F(DiagnosticWindow, ADeviceWithoutGovernorSpecificsHasNoNotesAndNoServicePages)
{
    auto device = std::make_unique<DanteDevice>(QStringLiteral("Console"), QStringLiteral("Console"),
                                                QStringLiteral("id-Console"));
    QPointer<DiagnosticViewDialog> dialog =
        qobject_cast<DiagnosticViewDialog*>(DiagnosticViewDialog::openForDanteDevice(device.get(), nullptr, nullptr));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 0);
    auto* notes = dialog->findChild<QWidget*>(QStringLiteral("widgetNotesArea"));
    EXPECT_TRUE(!notes || notes->isHidden());
    dialog->loadNotes();
    dialog->saveNotes();
    dialog->enableSaveButton();
    dialog->saveSuccessful(false);
    dialog->loadSuccessful(true, QStringLiteral("text"));
    EXPECT_TRUE(dialog->close());
    delete dialog.data();
}

TEST_F(DiagnosticWindow, RemovingAGovernorLoudspeakerClosesItsWindow)
{
    auto device = std::make_unique<DanteDevice>(QStringLiteral("Losk-1"), QStringLiteral("Losk-1"),
                                                QStringLiteral("id-Losk-1"));
    const DanteDeviceSpecificsLosk prototype;
    device->setSpecifics(&prototype);
    QPointer<DiagnosticViewDialog> dialog =
        qobject_cast<DiagnosticViewDialog*>(DiagnosticViewDialog::openForDanteDevice(device.get(), nullptr, nullptr));
    ASSERT_TRUE(dialog);
    // Meters, maintenance, the three logs and the acoustic measurements.
    EXPECT_EQ(dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 6);
    // Its notes are being loaded from a device that is not on any network.
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("textEditNotes"))->toPlainText(), "Loading Notes...");
    device.reset();
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return dialog.isNull(); }, 5000));
}

} // namespace
} // namespace zok
