/*
 * Exercises the optimizer's main dialog, its criterion dialog and its progress window against a
 * small real model. The fixture wires a model, a titled view and an optimizer together, and the
 * optimizer makes and keeps the main dialog. Changes made in the dialog are checked in the
 * optimizer's keys, method and criteria, and changes in the optimizer in the dialog's texts.
 * Adding, editing and optimizing all block, so the answer to each is queued on a zero timer
 * beforehand.
 */
#include "RecordingDialogs.h"

#include "engine/Filter.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/Model.h"
#include "engine/Optimizer.h"
#include "engine/dialogs/EditCriteriaDlg.h"
#include "engine/dialogs/OptimizerDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A listener that ignores updates and only supplies a document title, which a test can change at
// any time.
class TitledView : public ModelViewListener
{
public:
    void OnModelUpdate(XF_Model&, int) override {}
    std::string DocumentTitle() const override { return title; }
    std::string title;
};

// A document with a chain of one gain under key 1 and a level of 6 dB under key 2.
struct OptimizerFixture {
    OptimizerFixture()
        : model(20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0))
    {
        auto* chain = new XF_Filter;
        chain->BuildChain("GAIN");
        model.AddCurve(chain, nullptr, 1);
        model.AddCurve(new XferFxnDisplay(XferFxn(XferFxn(2.0, 0.0), model.StdSweep)), nullptr, 2);
        // Run after both curves are in, so their responses are worked out before the optimizer
        // gets the model.
        model.RecalcAll(true);
        optimizer.model = &model;
        model.SetViewListener(&view);
    }
    // May be called once the fixture is built; the optimizer keeps the dialog, and a later
    // ShowDialog refreshes that same object, so the reference stays good.
    COptimizerDlg& Dialog()
    {
        optimizer.ShowDialog();
        return *dynamic_cast<COptimizerDlg*>(optimizer.dialog.get());
    }

    // The order matters: members are destroyed from last to first, so the optimizer goes before
    // the model it points to, the model before its view, and the recording dialogs last.
    RecordingDialogs dialogs;
    TitledView view;
    XF_Model model;
    XF_Optimizer optimizer;
};

// Answers the criterion dialog that the next command opens: the four texts,
// then OK (or Cancel when ok is false); what it saw stays in the strings.
void AnswerCriteria(std::vector<QString> texts, bool ok, QStringList* shown = nullptr)
{
    // The texts are captured by value because this function returns before the timer fires. The
    // list behind shown must outlive the dialog call that follows.
    QTimer::singleShot(0, [texts, ok, shown] {
        auto* edit = dynamic_cast<CEditCriteriaDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(edit);
        Shoot(*edit, QStringLiteral("edit-criteria"));
        const int controls[] = {CEditCriteriaDlg::idResultKey, CEditCriteriaDlg::idTargetKey,
            CEditCriteriaDlg::idShapeVsLevel, CEditCriteriaDlg::idPriority};
        for (int i = 0; i < 4; ++i) {
            if (shown)
                *shown << edit->Text(controls[i]);
            // Fewer than four texts leave the remaining fields as the dialog filled them.
            if (i < int(texts.size()))
                edit->Item<QLineEdit>(controls[i])->setText(texts[i]);
        }
        if (ok)
            edit->OnOK();
        // Still visible means either that ok was false or that OnOK refused the input; without
        // this cancel the modal loop would never end.
        if (edit->isVisible())
            edit->OnCancel();
    });
}

}

TEST(OptimizerDialogs, KeyTextsParseAndShowAgain)
{
    struct Case {
        const char* text;
        std::vector<std::int32_t> keys;
        const char* shown;
    };
    // "a:b" stands for b * 256 + a, so "12:3" is 3 * 256 + 12 = 780, and "0:1" is 256, which shows
    // as "#256". Commas, semicolons and slashes separate keys, and empty pieces are skipped.
    // Words, zero, negative numbers and numbers too large for 32 bits are dropped without losing
    // their neighbours; in "2147483647:1" each part fits but the sum does not.
    const Case cases[] = {
        {"12:3, 14", {780, 14}, "#12:3,#14"},
        {"#256", {256}, "#256"},
        {"0:1", {256}, "#256"},
        {";;#5", {5}, "#5"},
        {"#12:3,#14", {780, 14}, "#12:3,#14"},
        {" 7 / 8 ; x , -3, 0", {7, 8}, "#7,#8"},
        {"99999999999, 3:99999999999, 4", {4}, "#4"},
        {"2147483647:1", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COptimizerDlg::ParseKeyText(c.text), c.keys) << c.text;
        EXPECT_EQ(COptimizerDlg::KeyText(c.keys), c.shown) << c.text;
    }

    OptimizerFixture f;
    COptimizerDlg& dialog = f.Dialog();
    Type(dialog, COptimizerDlg::idKeys, "12:3, 14");
    EXPECT_EQ(f.optimizer.ControlKey, (std::vector<std::int32_t>{780, 14}));
    // Hiding and showing again makes the dialog rebuild the text from the optimizer's keys, so the
    // typed form gives way to the normal one.
    dialog.hide();
    f.optimizer.ShowDialog();
    EXPECT_EQ(dialog.Text(COptimizerDlg::idKeys), "#12:3,#14");
}

TEST(OptimizerDialogs, TitleMethodsAndScore)
{
    OptimizerFixture f;
    COptimizerDlg& dialog = f.Dialog();
    // The view's title is still empty, so the window shows the plain name; the title is read again
    // at each ShowDialog.
    EXPECT_EQ(dialog.windowTitle(), "Optimizer");
    f.view.title = "Hall.glo";
    f.optimizer.ShowDialog();
    EXPECT_EQ(dialog.windowTitle(), "Optimizer for: Hall.glo");
    auto* methods = dialog.Item<QListWidget>(COptimizerDlg::idMethod);
    ASSERT_EQ(methods->count(), 2);
    EXPECT_EQ(methods->item(0)->text(), "Brute force twiddling");
    EXPECT_EQ(methods->item(1)->text(), "Taguchi-style annealing");
    // The list rows have to stay in the order of the method constants, since the row chosen
    // becomes the method.
    methods->setCurrentRow(1);
    EXPECT_EQ(f.optimizer.OptimizerMethod, XF_Optimizer::methodAnnealing);
    EXPECT_EQ(f.optimizer.ReportScore(-1.25), XF_Optimizer::scoreShown);
    // The score is shown with five decimals and a leading blank.
    EXPECT_EQ(dialog.progress.Text(COptimizingDlg::idScore), " -1.25000");
    Shoot(dialog, QStringLiteral("optimizer"));
    Shoot(dialog.progress, QStringLiteral("optimizing"));
}

TEST(OptimizerDialogs, CriteriaAreAddedEditedAndDeleted)
{
    OptimizerFixture f;
    COptimizerDlg& dialog = f.Dialog();
    auto* list = dialog.Item<QListWidget>(COptimizerDlg::idCriteria);

    QStringList shown;
    AnswerCriteria({"1", "2", "40", "90"}, false, &shown);
    dialog.OnAdd();
    // A new criterion starts with all four fields at zero, and cancelling adds nothing.
    EXPECT_EQ(shown, (QStringList{"0", "0", "0", "0"}));
    EXPECT_TRUE(f.optimizer.Criterion.empty());
    EXPECT_EQ(list->count(), 0);

    // A key or priority out of range keeps the dialog open and names the range.
    for (const std::vector<QString>& refused : {std::vector<QString>{"257", "2", "40", "90"},
             std::vector<QString>{"1", "2", "40", "101"}, std::vector<QString>{"1", "x", "40", "90"}}) {
        bool stayedOpen = false;
        // AnswerCriteria is not used here because the window's state has to be read between OnOK
        // and the cancel.
        QTimer::singleShot(0, [&] {
            auto* edit = dynamic_cast<CEditCriteriaDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(edit);
            const int controls[] = {CEditCriteriaDlg::idResultKey, CEditCriteriaDlg::idTargetKey,
                CEditCriteriaDlg::idShapeVsLevel, CEditCriteriaDlg::idPriority};
            for (int i = 0; i < 4; ++i)
                edit->Item<QLineEdit>(controls[i])->setText(refused[i]);
            edit->OnOK();
            stayedOpen = edit->isVisible();
            edit->OnCancel();
        });
        dialog.OnAdd();
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(f.optimizer.Criterion.empty());
    }
    // The messages follow the order of the inputs: 257 breaks the key range, then 101 the priority
    // range. QStringList::value gives an empty string for a missing entry, so a lost message fails
    // the check without a crash.
    EXPECT_EQ(f.dialogs.messages.value(0), "Please enter an integer between 1 and 256.");
    EXPECT_EQ(f.dialogs.messages.value(1), "Please enter an integer between 0 and 100.");

    AnswerCriteria({"1", "2", "40", "90"}, true);
    dialog.OnAdd();
    ASSERT_EQ(f.optimizer.Criterion.size(), 1u);
    EXPECT_EQ(list->item(0)->text(), "#1 -> #2, Shape vs Level = 40, Priority = 90");

    list->setCurrentRow(0);
    // Swaps the two keys, so a response left over from the old keys would show up in the checks
    // below.
    AnswerCriteria({"2", "1", "50", "100"}, true, &shown);
    dialog.OnEdit();
    const COptCriterion& edited = f.optimizer.Criterion[0];
    EXPECT_EQ(edited.m_nResultKey, 2);
    // Editing has to renew the stored responses along with the keys: result 2 now goes with curve
    // 2 and target 1 with curve 1.
    EXPECT_EQ(edited.resultResponse, f.model.GetCurve(2)->GetDisplayResponse());
    EXPECT_EQ(edited.targetResponse, f.model.GetCurve(1)->GetDisplayResponse());
    EXPECT_EQ(list->item(0)->text(), "#2 -> #1, Shape vs Level = 50, Priority = 100");

    list->setCurrentRow(0);
    dialog.OnDelete();
    EXPECT_TRUE(f.optimizer.Criterion.empty());
    EXPECT_EQ(list->count(), 0);
    // With the list empty both commands must do nothing. No answer is queued, so an edit dialog
    // that opened here would block.
    dialog.OnDelete();
    dialog.OnEdit();
    EXPECT_TRUE(f.optimizer.Criterion.empty());
}

TEST(OptimizerDialogs, TheStopButtonEndsAnAnnealingRun)
{
    OptimizerFixture f;
    COptimizerDlg& dialog = f.Dialog();
    // Put straight into the optimizer, without the criterion dialog: the gain chain under key 1 is
    // to approach the level under key 2.
    f.optimizer.Criterion.push_back(COptCriterion());
    f.optimizer.Criterion.back().m_nResultKey = 1;
    f.optimizer.Criterion.back().m_nTargetKey = 2;
    Type(dialog, COptimizerDlg::idKeys, "#1");
    dialog.Item<QListWidget>(COptimizerDlg::idMethod)->setCurrentRow(XF_Optimizer::methodAnnealing);

    bool modalDuringRun = false;
    // Fires only if the run processes events while it works, which is also what lets the stop
    // button respond.
    QTimer::singleShot(0, [&] {
        // During the run the progress window takes the place of the main dialog, which is hidden.
        modalDuringRun = dialog.progress.isModal() && dialog.progress.isVisible() && !dialog.isVisible();
        dialog.progress.Item<QPushButton>(COptimizingDlg::idStop)->click();
    });
    // Returns only when the run has ended, so the checks after it see the final state.
    dialog.Item<QPushButton>(COptimizerDlg::idOptimize)->click();
    EXPECT_TRUE(modalDuringRun);
    EXPECT_TRUE(f.optimizer.stopRequested);
    EXPECT_FALSE(dialog.progress.isVisible());
    EXPECT_FALSE(dialog.isVisible());
    // The progress window must not stay modal after the run, or it would go on blocking other
    // windows when shown again.
    EXPECT_FALSE(dialog.progress.isModal());
    // At least one score was reported before the stop took effect.
    EXPECT_FALSE(dialog.progress.Text(COptimizingDlg::idScore).isEmpty());

    // Closing the progress window stops the run as well.
    QTimer::singleShot(0, [&] { dialog.progress.close(); });
    dialog.OnOptimize();
    EXPECT_TRUE(f.optimizer.stopRequested);
    EXPECT_FALSE(dialog.progress.isVisible());
}
