/*
 * Exercises the chain editor through its real windows: the layout of the control dialogs, their
 * menu, copy and paste through the clipboard, and the lifetime of dialogs when the editor closes
 * or the chain's controls are replaced. Each test builds a ChainFixture and calls Edit on the
 * chain, which the tests rely on to have the editor and the control dialogs in place. Settings are
 * then changed either directly on the controls or by sending commands to their dialogs, and
 * checked on both sides.
 */
#include "RecordingDialogs.h"

#include "engine/Filter.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/FilterSwitchCtrls.h"
#include "engine/Model.h"
#include "engine/dialogs/DynFilterDlg.h"
#include "engine/dialogs/FilterDlg.h"
#include "engine/dialogs/FilterGainDlg.h"
#include "mfc/Archive.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// A model holding one chain. The chain is allocated here and handed to the model; the fixture does
// not delete it. Members are built in declaration order and destroyed in reverse, so the recording
// dialogs are there before the model and outlast it.
struct ChainFixture {
    ChainFixture()
        : model(20.0, 50.0, 101325.0, SweepDef())
        , chain(new XF_Filter)
    {
        model.AddCurve(chain);
        chain->Update(true);
    }

    // Returns the first match in chain order, so for the PEQ controls it is the first band. A
    // missing type throws, which fails the test instead of handing back a null. The reference is
    // good until the chain's controls are replaced.
    template <class Control> Control& First()
    {
        for (CFilterCtrl* control : chain->CtrlList) {
            if (auto* found = dynamic_cast<Control*>(control))
                return *found;
        }
        throw std::logic_error("no such control");
    }
    // Both casts are dereferenced unchecked, so Edit must have run on the chain first.
    CFilterDlg& DialogOf(CFilterCtrl& control) { return *dynamic_cast<CFilterDlg*>(control.m_pDlg); }
    CDynFilterDlg& Editor() { return *dynamic_cast<CDynFilterDlg*>(chain->m_pFilterDlg); }

    RecordingDialogs dialogs;
    XF_Model model;
    XF_Filter* chain;
};

QAction* Command(QMenu& menu, int command)
{
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == command)
            return action;
    }
    return nullptr;
}

}

TEST(ChainEditor, LaysTheDialogsOutInRowsOfThreeWithTheMuteOnANewRow)
{
    ChainFixture f;
    f.chain->description = "Main L";
    ASSERT_EQ(f.chain->Edit(4), 0);
    CDynFilterDlg& editor = f.Editor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "#4: Main L");
    Shoot(editor, QStringLiteral("filter-chain"));

    std::vector<QRect> places;
    for (CFilterCtrl* control : f.chain->CtrlList)
        places.push_back(f.DialogOf(*control).geometry());
    ASSERT_EQ(places.size(), 13u);
    const int w = CFilterDlg::standardWidth;
    // Gain, delay, high-pass | low-pass, PEQ 1, PEQ 2 | PEQ 3 to 5 | PEQ 6 | mute, invert, online.
    const int columns[] = {0, w, 2 * w, 0, w, 2 * w, 0, w, 2 * w, 0, 0, w, 2 * w};
    const int rows[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 4, 4, 4};
    // A row starts one pixel below the last dialog of the row before it. QRect::bottom() is the
    // last pixel inside the rectangle, hence the + 1: a dialog at y 0 with height 100 has bottom
    // 99, and the next row starts at 100.
    int rowTop[5] = {};
    for (std::size_t i = 1; i < places.size(); ++i) {
        if (rows[i] != rows[i - 1])
            rowTop[rows[i]] = places[i - 1].bottom() + 1;
    }
    int right = 0;
    int bottom = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].x(), columns[i]) << i;
        EXPECT_EQ(places[i].y(), rowTop[rows[i]]) << i;
        right = std::max(right, places[i].right() + 1);
        bottom = std::max(bottom, places[i].bottom() + 1);
    }
    // geometry() leaves out the window frame and frameGeometry() includes it, so the difference is
    // the height of the frame's top part, title bar included. The expected size is then the extent
    // of the dialogs plus fixed margins.
    const int top = editor.geometry().top() - editor.frameGeometry().top();
    EXPECT_EQ(editor.frameGeometry().width(), right + 6);
    EXPECT_EQ(editor.frameGeometry().height(), bottom + top + 4);

    f.chain->SetDescription("Main R");
    EXPECT_EQ(editor.windowTitle(), "Main R");
    // The title depends on number and description: number 0 gives "New Filter", and a description
    // of "New" is not shown but replaced by the number.
    EXPECT_EQ(f.chain->Edit(0), 0);
    EXPECT_EQ(editor.windowTitle(), "New Filter");
    f.chain->description = "New";
    f.chain->Edit(7);
    EXPECT_EQ(editor.windowTitle(), "Filter #7");
    f.model.SetAccessLevel(-1);
    EXPECT_EQ(f.chain->Edit(7), -1);
}

TEST(ChainEditor, TheMenuFollowsTheFlagsAndOnlyActiveRecomputes)
{
    ChainFixture f;
    f.chain->Edit(1);
    auto& gain = f.First<CFilterGainCtrl>();
    gain.m_dGain = 6.0;
    f.chain->Update(true);
    CFilterDlg& dialog = f.DialogOf(gain);
    // Taken with the gain at 6 dB, a factor of about 2, as the baseline for both commands below.
    const ecomplex loud = f.chain->m_XferFxn.ValueAt(1000.0, true);

    // Clears the optimise flag and must leave the response exactly as it was, hence the comparison
    // without a tolerance.
    dialog.OnCommand(CFilterDlg::idOptimize);
    EXPECT_FALSE(gain.m_bOptimize);
    EXPECT_EQ(f.chain->m_XferFxn.ValueAt(1000.0, true), loud);
    dialog.OnCommand(CFilterDlg::idActive);
    EXPECT_FALSE(gain.m_bActive);
    // With the gain out of the chain the magnitude falls back to 1, which also shows that the
    // other controls are neutral at their defaults.
    EXPECT_NEAR(f.chain->m_XferFxn.ValueAt(1000.0, true).Magnitude(), 1.0, 1e-12);
    EXPECT_FALSE(dialog.Item(CFilterGainDlg::idValue)->isEnabled());

    struct Case {
        bool active;
        bool optimize;
    };
    // All four combinations: the optimise entry is greyed while the control is inactive, yet its
    // tick still shows the stored flag.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
        gain.m_bActive = c.active;
        gain.m_bOptimize = c.optimize;
        std::unique_ptr<QMenu> menu(dialog.FilterMenu());
        QAction* optimize = Command(*menu, CFilterDlg::idOptimize);
        QAction* active = Command(*menu, CFilterDlg::idActive);
        ASSERT_TRUE(optimize && active);
        EXPECT_EQ(optimize->isEnabled(), c.active);
        EXPECT_EQ(optimize->isChecked(), c.optimize);
        EXPECT_EQ(active->isChecked(), c.active);
        ASSERT_TRUE(Command(*menu, CFilterDlg::idCopy) && Command(*menu, CFilterDlg::idPaste));
    }
}

TEST(ChainEditor, PasteTakesOnlyItsOwnKindAndDoesNotRecompute)
{
    ChainFixture f;
    f.chain->Edit(1);
    auto& band = f.First<CFilterPEQCtrl>();
    band.m_dFHz = 2000.0;
    band.m_dBoostDB = -3.0;
    CFilterDlg& dialog = f.DialogOf(band);
    dialog.OnCommand(CFilterDlg::idCopy);
    const std::string copied = band.ExportSettings(CFilterCtrl::exportSettingsLine);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), copied);

    const auto settings = [&] { return band.ExportSettings(CFilterCtrl::exportSettingsLine); };
    dialog.OnCommand(CFilterDlg::idPaste);
    EXPECT_EQ(settings(), copied);

    // A line from another kind of control, an empty text, plain nonsense and a switch line: none
    // may change the band.
    for (const char* foreign : {"GAIN\t4.000000", "", "nonsense", "MUTE TRUE"}) {
        QApplication::clipboard()->setText(foreign);
        dialog.OnCommand(CFilterDlg::idPaste);
        EXPECT_EQ(settings(), copied) << foreign;
    }
    QApplication::clipboard()->clear();
    dialog.OnCommand(CFilterDlg::idPaste);
    EXPECT_EQ(settings(), copied);

    CFilterPEQCtrl reference;
    // The id is matched so that the two exported lines can be compared as a whole.
    reference.m_nID = band.m_nID;
    const QString line = QString::fromStdString(copied).replace("2000", "500");
    reference.ImportSettings(line.trimmed().toUpper().toStdString());
    // Lower case and padded with blanks, while the reference imported the trimmed upper-case line;
    // equal settings show that paste ignores both differences.
    QApplication::clipboard()->setText("  \t" + line.toLower() + " \n");
    dialog.OnCommand(CFilterDlg::idPaste);
    EXPECT_EQ(settings(), reference.ExportSettings(CFilterCtrl::exportSettingsLine));
    EXPECT_EQ(band.m_dFHz, 500.0);
    EXPECT_EQ(dialog.Text(6014), "500");

    // The base paste leaves the chain's response alone.
    auto& gain = f.First<CFilterGainCtrl>();
    // The gain and its field change, but an equal revision shows that the chain was not updated by
    // the paste.
    const int revision = f.chain->revision;
    QApplication::clipboard()->setText("gain\t4.5");
    f.DialogOf(gain).OnCommand(CFilterDlg::idPaste);
    EXPECT_EQ(gain.m_dGain, 4.5);
    EXPECT_EQ(f.DialogOf(gain).Text(CFilterGainDlg::idValue), "4.5");
    EXPECT_EQ(f.chain->revision, revision);
}

TEST(ChainEditor, ClosingHidesAndTheControlsStayWithTheChain)
{
    // Held by pointer so that the last line can destroy model, chain and open editor at a chosen
    // point.
    auto f = std::make_unique<ChainFixture>();
    f->chain->Edit(1);
    CDynFilterDlg& editor = f->Editor();
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(f->chain->CtrlList.size(), 13u);
    editor.OnOK();
    EXPECT_FALSE(editor.isVisible());
    auto& gain = f->First<CFilterGainCtrl>();
    ASSERT_TRUE(gain.m_pDlg);
    // Changed while the editor is hidden; the next Edit has to bring the new value into the
    // existing dialog.
    gain.m_dGain = 3.0;
    f->chain->Edit(1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(f->DialogOf(gain).Text(CFilterGainDlg::idValue), "3");

    // A newer archive replaces the editor and the controls; the dialogs go with
    // their controls, not with the editor.
    std::stringstream bytes;
    {
        // The inner blocks end the storing archive before the loading one opens on the same
        // stream.
        CArchive store(static_cast<std::ostream&>(bytes));
        f->chain->Serialize(store);
    }
    {
        CArchive load(static_cast<std::istream&>(bytes));
        f->chain->Serialize(load);
    }
    // From here on the earlier editor and gain references are stale, so the rest goes through f
    // and looks things up afresh.
    EXPECT_EQ(f->chain->m_pFilterDlg, nullptr);
    EXPECT_EQ(f->chain->CtrlList.size(), 13u);
    f->chain->Edit(2);
    EXPECT_TRUE(f->Editor().isVisible());

    // Controls replaced in any other way are laid out anew too, not left out.
    XF_Filter shorter;
    shorter.BuildChain("GAIN PEQ LIMITER");
    // Counts the controls whose dialog is a child of the current editor; one without a dialog, or
    // with a dialog parented elsewhere, lowers the count.
    const auto hosted = [&f] {
        int count = 0;
        for (CFilterCtrl* control : f->chain->CtrlList)
            count += control->m_pDlg && f->DialogOf(*control).parentWidget() == &f->Editor();
        return count;
    };
    // Edit has to notice the replaced controls by itself: three after the copy, two after the
    // rebuild.
    f->chain->CopyFrom(shorter);
    f->chain->Edit(2);
    EXPECT_EQ(hosted(), 3);
    f->chain->BuildChain("MUTE DELAY");
    f->chain->Edit(2);
    EXPECT_EQ(hosted(), 2);
    f.reset();
}
