/*
 * Checks two engine calls that end in a modal window: editing a curve's description in the string
 * dialog, and the warning before clipboard data replaces a curve. A zero timer queued before each
 * blocking call reads the window and closes it from inside its loop. The description test also
 * covers the access level that can forbid the edit altogether.
 */
#include "RecordingDialogs.h"

#include "engine/dialogs/GetStringDlg.h"
#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/Model.h"
#include "engine/XferFxnDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ModalEngineDialogs, EditDescriptionInTheStringDialog)
{
    ModalEngineDialogs::Install();
    auto model = std::make_unique<XF_Model>(22.9, 50.0, 100124.822, SweepDef());
    auto* curve = new XferFxnDisplay;
    model->AddCurve(curve);

    model->SetAccessLevel(5);
    XferFxnDisplay::SetMinimumEditLevel(10);
    // Level 5 is below the required 10, so Edit returns -1 without opening a dialog; no timer is
    // queued, so one that opened would block the test.
    EXPECT_EQ(curve->Edit(0), -1);
    // The minimum level is static and so shared by every curve; it has to go back to 0 before the
    // edits below and for later tests.
    XferFxnDisplay::SetMinimumEditLevel(0);

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CGetStringDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        Shoot(*dialog, QStringLiteral("edit-description"));
        EXPECT_EQ(dialog->windowTitle(), "Edit Description");
        EXPECT_EQ(dialog->Text(CGetStringDlg::idText), "New");
        dialog->Item<QLineEdit>(CGetStringDlg::idText)->setText("Left hang");
        dialog->OnOK();
    });
    EXPECT_EQ(curve->Edit(0), 0);
    EXPECT_EQ(curve->description, "Left hang");

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Edit returns 0 for a cancel too, so the unchanged description is what shows that nothing was
    // taken over.
    EXPECT_EQ(curve->Edit(0), 0);
    EXPECT_EQ(curve->description, "Left hang");
}

TEST(ModalEngineDialogs, PasteDataWarnsUnderTheApplicationName)
{
    ModalEngineDialogs::Install();
    XferFxnDisplay curve;
    QString title;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // The call returns the button clicked in the lambda.
    EXPECT_EQ(curve.PasteData(), EngineDialogs::Ok);
    EXPECT_EQ(title, QCoreApplication::applicationName());
    EXPECT_EQ(text, "Use clipboard paste to replace data");
}

} // namespace
