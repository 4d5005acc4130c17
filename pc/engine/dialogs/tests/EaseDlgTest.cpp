/*
 * Checks the export dialog: its band lists and ranges, what ApplyToFile puts into the export
 * object, and what OnExport writes. OpenDialog builds a dialog on synthetic balloon data without
 * showing it, and the tests set its controls by number. AnsweringDialogs stands in for the
 * engine's dialogs, so that the save prompt gets a path from the test and its request can be read
 * afterwards. The last test runs the dialog modally from the export object.
 */
#include "RecordingDialogs.h"

#include "../../tests/ExportFixtures.h"
#include "../../tests/ModelFixtures.h"

#include "engine/dialogs/EaseDlg.h"
#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/EaseFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The dialogs of the engine with the save prompt answered by a path.
class AnsweringDialogs : public ModalEngineDialogs
{
public:
    // Installing itself makes this object the engine's dialogs for as long as it lives; the
    // destructor takes it out again so that no installed pointer outlives it.
    AnsweringDialogs() { EngineDialogs::Install(this); }
    ~AnsweringDialogs() override { EngineDialogs::Install(nullptr); }

    QString AskFileName(const FileRequest& request) override
    {
        asked = request;
        // An empty answer acts as a cancelled prompt.
        return answer;
    }

    QString answer;
    FileRequest asked{};
};

// A dialog on an export object whose balloon export data is synthetic.
struct OpenDialog {
    OpenDialog()
        : file(model.get(), CEaseFile::Version30)
    {
        FillProcessed(data, SweepDef(100.0, 10000.0, 3.0), FallingFromTheAxis(100.0, 0.1));
        file.m_pExportData = &data;
        file.m_strSpeakerName = "Top 8";
        dialog = std::make_unique<CEaseDlg>(file);
        // The dialog is not run here, so the step that prepares its controls is called by hand.
        dialog->OnInitDialog();
    }

    template <class Widget = QComboBox> Widget* Control(int number) const
    {
        auto* widget = dialog->findChild<Widget*>(QStringLiteral("ctl%1").arg(number));
        EXPECT_TRUE(widget) << number;
        return widget;
    }

    // Range r (1 to 4) from one band index to another.
    void SetRange(int r, int from, int to) const
    {
        // Range 1 uses lists 1290 and 1035, range 4 lists 1293 and 1038.
        Control(1289 + r)->setCurrentIndex(from);
        Control(1034 + r)->setCurrentIndex(to);
    }

    void SetRangeCount(int index) const
    {
        // The index is one less than the number of ranges: 0 means one range, 2 means three.
        Control(1294)->setCurrentIndex(index);
        dialog->OnRangeCountChanged();
    }

    std::vector<int> Selected() const
    {
        std::vector<int> bands;
        for (int k = 0; k < EaseBandCount; ++k) {
            if (file.m_bBandSelected[k])
                bands.push_back(k);
        }
        return bands;
    }

    // Order matters: file is built from model and points to data, and dialog works on file, so
    // each is declared after what it needs and destroyed before it.
    std::unique_ptr<XF_Model> model = RoomDocument();
    CExportData data;
    CEaseFile file;
    std::unique_ptr<CEaseDlg> dialog;
};

std::vector<int> BandRange(int from, int to)
{
    std::vector<int> bands;
    for (int k = from; k <= to; ++k)
        bands.push_back(k);
    return bands;
}

QByteArray EaseFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of the next message box, which is then closed.
struct EaseMessageSeen {
    // Call this before the action that opens the box, since the box blocks its caller. If no
    // message box is up when the timer fires, text stays empty.
    void Watch()
    {
        QTimer::singleShot(0, [this] {
            if (auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
    }
    QString text;
};

}

TEST(EaseDlg, ListsAndTheInitialRangeSelectEveryBand)
{
    OpenDialog open;
    Shoot(*open.dialog, QStringLiteral("ease-export"));
    for (int control : {1290, 1291, 1292, 1293, 1035, 1036, 1037, 1038}) {
        QComboBox* list = open.Control(control);
        ASSERT_EQ(list->count(), 21) << control;
        EXPECT_EQ(list->itemText(0), "100");
        EXPECT_EQ(list->itemText(1), "125");
        EXPECT_EQ(list->itemText(2), "160");
        EXPECT_EQ(list->itemText(13), "2000");
        EXPECT_EQ(list->itemText(20), "10000");
        // The lists from 1290 up hold the start of a range and begin at band 0; the others hold
        // its end and begin at band 20.
        EXPECT_EQ(list->currentIndex(), control >= 1290 ? 0 : 20);
    }
    EXPECT_EQ(open.Control(1294)->currentText(), "1");
    EXPECT_TRUE(open.Control(1290)->isEnabled());
    EXPECT_FALSE(open.Control(1291)->isEnabled());
    EXPECT_FALSE(open.Control<QLineEdit>(1277)->isEnabled());
    EXPECT_EQ(open.Control<QLineEdit>(1039)->text(), "Top 8");
    EXPECT_TRUE(open.Control<QRadioButton>(6048)->isChecked());

    EXPECT_EQ(open.dialog->ApplyToFile(), 0);
    EXPECT_EQ(open.Selected(), BandRange(0, 20));
    // 8 and 500 are what the dialog starts with, as nothing was typed.
    EXPECT_EQ(open.file.m_dBandImpedance[20], 8.0);
    EXPECT_EQ(open.file.m_nBandMaxPower[0], 500);
    EXPECT_EQ(open.file.m_dVersion, 3.0);
    EXPECT_EQ(open.file.m_strSpeakerName, "Top 8");

    open.SetRangeCount(2);
    EXPECT_TRUE(open.Control(1292)->isEnabled());
    EXPECT_FALSE(open.Control(1293)->isEnabled());
}

TEST(EaseDlg, RangesMustRiseOneAfterTheOther)
{
    OpenDialog open;
    open.SetRangeCount(1);
    open.SetRange(1, 1, 10);
    open.SetRange(2, 10, 19);
    // Both ranges hold band 10, which is refused: a range must start above the end of the one
    // before. Nothing is left selected.
    EXPECT_EQ(open.dialog->ApplyToFile(), 1);
    EXPECT_TRUE(open.Selected().empty());

    open.SetRange(2, 11, 19);
    open.Control<QLineEdit>(1277)->setText("4");
    open.Control<QLineEdit>(1286)->setText("250");
    EXPECT_EQ(open.dialog->ApplyToFile(), 0);
    EXPECT_EQ(open.Selected(), BandRange(1, 19));
    // Band 10 ends the first range and keeps its 8; band 11 starts the second and gets the 4 typed
    // in 1277.
    EXPECT_EQ(open.file.m_dBandImpedance[10], 8.0);
    EXPECT_EQ(open.file.m_dBandImpedance[11], 4.0);
    EXPECT_EQ(open.file.m_nBandMaxPower[19], 250);

    // A reversed range beyond the count is not looked at; one within it is.
    open.SetRangeCount(0);
    open.SetRange(1, 0, 20);
    open.SetRange(2, 15, 3);
    EXPECT_EQ(open.dialog->ApplyToFile(), 0);
    open.SetRange(1, 5, 4);
    EXPECT_EQ(open.dialog->ApplyToFile(), 1);
}

TEST(EaseDlg, TheVersionChoosesTheNumberAndTheFiles)
{
    AnsweringDialogs dialogs;
    struct Case {
        int button;
        double number;
        const char* kind;
        const char* extension;
    };
    // The button for EASE 4.1 gives the number 4.0 and shares its extension with 3.0.
    const Case cases[] = {
        {6047, 2.1, "EASE 2.1", "eas"}, {6048, 3.0, "EASE 3.0", "xhn"}, {6049, 4.0, "EASE 4.1", "xhn"}};
    for (const Case& c : cases) {
        OpenDialog open;
        open.Control<QRadioButton>(c.button)->click();
        EXPECT_EQ(open.dialog->ApplyToFile(), 0);
        EXPECT_EQ(open.file.m_dVersion, c.number);
        // answer is empty here, so the prompt is recorded and the export goes no further.
        open.dialog->OnExport();
        EXPECT_EQ(dialogs.asked.description, c.kind);
        EXPECT_EQ(dialogs.asked.extension, c.extension);
        EXPECT_EQ(dialogs.asked.fileName, "Top 8");
        EXPECT_FALSE(dialogs.asked.open);
    }
}

TEST(EaseDlg, ASecondExportWritesOnlyTheBandsNowChosen)
{
    AnsweringDialogs dialogs;
    QTemporaryDir folder;
    dialogs.answer = folder.filePath("Top.xhn");
    OpenDialog open;
    open.dialog->OnExport();
    EXPECT_EQ(EaseFileBytes(dialogs.answer).count("\"End\""), 21);
    EXPECT_EQ(open.Control<QLineEdit>(6063)->text(), dialogs.answer);

    open.SetRange(1, 10, 13);
    open.dialog->OnExport();
    EXPECT_EQ(open.Selected(), BandRange(10, 13));
    const QByteArray written = EaseFileBytes(dialogs.answer);
    // Bands 10 to 13 make four entries where the first export wrote 21, so neither the old
    // selection nor the old file content may linger.
    EXPECT_EQ(written.count("\"End\""), 4);
    EXPECT_TRUE(written.contains("\"Frequency\",1000,\"Hz\""));
    // The comma after 100 keeps this from matching the 1000 of band 10.
    EXPECT_FALSE(written.contains("\"Frequency\",100,\"Hz\""));
}

TEST(EaseDlg, ARefusedExportLeavesTheChosenFileAsItWas)
{
    AnsweringDialogs dialogs;
    QTemporaryDir folder;
    dialogs.answer = folder.filePath("Kept.xhn");
    {
        // The inner scope closes the file, so its bytes are written out before the export runs.
        QFile kept(dialogs.answer);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("earlier");
    }
    OpenDialog open;
    open.SetRange(1, 12, 3);
    EaseMessageSeen message;
    message.Watch();
    open.dialog->OnExport();
    EXPECT_EQ(message.text, "Selected frequency ranges error.");
    EXPECT_EQ(EaseFileBytes(dialogs.answer), "earlier");
    EXPECT_TRUE(open.Selected().empty());
    EXPECT_TRUE(open.Control<QPushButton>(1122)->isEnabled());

    // Cancelling the prompt writes nothing either.
    dialogs.answer.clear();
    // The range is valid again, so only the empty answer can stop this export.
    open.SetRange(1, 0, 20);
    open.dialog->OnExport();
    EXPECT_EQ(EaseFileBytes(folder.filePath("Kept.xhn")), "earlier");
}

TEST(EaseDlg, TheExportObjectShowsItsDialog)
{
    ModalEngineDialogs::Install();
    const auto model = RoomDocument();
    CEaseFile file(model.get(), CEaseFile::Version21);
    file.m_strSpeakerName = "Sub";
    QString shownName;
    bool version21 = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CEaseDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        shownName = dialog->findChild<QLineEdit*>("ctl1039")->text();
        version21 = dialog->findChild<QRadioButton*>("ctl6047")->isChecked();
        // Clicking 1123 closes the dialog, which lets RunDialog return; 1 is its result here.
        dialog->findChild<QPushButton*>("ctl1123")->click();
    });
    EXPECT_EQ(file.RunDialog(), 1);
    EXPECT_EQ(shownName, "Sub");
    EXPECT_TRUE(version21);
    EngineDialogs::Install(nullptr);
}
