/*
 * Checks XferFxnDisplay, the curve that a model holds: its defaults, colour, cached responses,
 * editing and equality. The cache tests change the smoothing or raise the revision and then see
 * whether a result was reused or computed again. Where the curve asks the user something,
 * ScriptedDialogs stands in for the installed dialogs, answers as told and records the questions.
 */
#include "engine/EngineDialogs.h"
#include "engine/Model.h"
#include "engine/Smoothing.h"
#include "engine/XferFxnDisplay.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The values climb from 1 to 7 and drop back again and again, so smoothing and resampling change
// them visibly, which a flat response would not show.
XferFxn Slope()
{
    XferFxn x(SweepDef(20, 20000, 24.0));
    for (int i = 0; i < x.GetNumPts(); ++i)
        x.At(i) = ecomplex(1.0 + (i % 7), 0.0);
    return x;
}

// Counts how often the impulse path asks for the response on a sweep.
class CountingCurve : public XferFxnDisplay
{
public:
    using XferFxnDisplay::XferFxnDisplay;

    int GetResponse(SweepDef sweep, const CSmoothDef& definition) override
    {
        ++responses;
        return XferFxnDisplay::GetResponse(sweep, definition);
    }

    int responses = 0;
};

// Answers the curves' questions as told and keeps what they asked; installed while it lives.
class ScriptedDialogs : public EngineDialogs
{
public:
    // The installed dialogs are global. The destructor takes them out again, so a test that runs
    // later starts with none installed.
    ScriptedDialogs() { EngineDialogs::Install(this); }
    ~ScriptedDialogs() override { EngineDialogs::Install(nullptr); }

    // The text serves as both input and output, so it is recorded before the reply overwrites it.
    // On any answer other than Ok it stays as the curve passed it.
    int AskString(const QString& title, QString& text) override
    {
        titles << title;
        shown << text;
        if (answer == Ok)
            text = reply;
        return answer;
    }

    int ShowWarning(const QString& text) override
    {
        warnings << text;
        return answer;
    }

    int answer = Ok;
    QString reply;
    QStringList titles;
    QStringList shown;
    QStringList warnings;
};

std::unique_ptr<XF_Model> NewModel()
{
    return std::make_unique<XF_Model>(22.9, 50.0, 100124.822, SweepDef());
}

}

TEST(XferFxnDisplay, Defaults)
{
    XferFxnDisplay curve;
    EXPECT_EQ(curve.description, "New");
    EXPECT_EQ(curve.PenWidth, 50);
    EXPECT_TRUE(curve.visible);
    EXPECT_EQ(curve.m_dMsmtTemp, 22.9);
    EXPECT_EQ(curve.m_dMsmtHumidity, -1.0);
    EXPECT_EQ(curve.m_nCacheRevision, -1);
    // A curve built from data starts hidden, unlike an empty new one.
    EXPECT_FALSE(XferFxnDisplay(Slope()).visible);
    EXPECT_EQ(curve.GetParameterRange(3), SweepDef(20, 20000, 24.0, SweepDef::Logarithmic));
    EXPECT_EQ(curve.SetParameterValue(0, 4.5), 4.5);
    EXPECT_TRUE(curve.IsRegularCurve());
    EXPECT_EQ(curve.GetAccessLevel(), 0);
}

TEST(XferFxnDisplay, ColourFromTheModelKey)
{
    auto model = NewModel();
    XferFxnDisplay* thirteenth = nullptr;
    XferFxnDisplay* tenth = nullptr;
    for (int key = 1; key <= 13; ++key) {
        auto* curve = new XferFxnDisplay;
        // The colour depends on the key, so the test first makes sure that the keys run from 1
        // without gaps.
        ASSERT_EQ(model->AddCurve(curve), key);
        if (key == 10)
            tenth = curve;
        if (key == 13)
            thirteenth = curve;
    }
    EXPECT_EQ(thirteenth->GetColor(), 0x0080FFu);
    EXPECT_EQ(tenth->GetColor(), 0u);
    // A colour set on the curve takes precedence over the one from its key. A curve without a
    // model has no key to go by and gives 0.
    thirteenth->color = 0x123456;
    EXPECT_EQ(thirteenth->GetColor(), 0x123456u);
    EXPECT_EQ(XferFxnDisplay().GetColor(), 0u);
}

TEST(XferFxnDisplay, DisplayResponseAndItsCache)
{
    XferFxnDisplay curve(Slope());
    // Without smoothing the curve's own data is returned, not a copy, and the cache stays
    // untouched at revision -1.
    EXPECT_EQ(curve.GetDisplayResponse(), &curve.m_XferFxn);
    EXPECT_EQ(curve.m_nCacheRevision, -1);

    curve.m_bSmoothingActive = true;
    curve.m_SmoothDef = CSmoothDef(1.0 / 3);
    const XferFxn* shown = curve.GetDisplayResponse();
    EXPECT_EQ(shown, curve.m_pDisplayCache.get());
    EXPECT_EQ(*shown, SmoothXferFxn(curve.m_XferFxn, CSmoothDef(1.0 / 3)));

    // A new definition alone does not invalidate the cache; a new revision does.
    curve.m_SmoothDef = CSmoothDef(1.0);
    EXPECT_EQ(*curve.GetDisplayResponse(), SmoothXferFxn(curve.m_XferFxn, CSmoothDef(1.0 / 3)));
    // Code that changes m_SmoothDef therefore has to raise the revision too before the display
    // follows.
    ++curve.revision;
    EXPECT_EQ(*curve.GetDisplayResponse(), SmoothXferFxn(curve.m_XferFxn, CSmoothDef(1.0)));
}

TEST(XferFxnDisplay, ResponseOnASweep)
{
    XferFxnDisplay curve(Slope());
    const SweepDef coarse(20, 20000, 3.0);
    EXPECT_EQ(curve.GetResponse(coarse, CSmoothDef(0.0)), 0);
    // GetResponse leaves its result in m_Impulse, although the result is a frequency response on
    // the sweep asked for.
    EXPECT_EQ(curve.m_Impulse, XferFxn(curve.m_XferFxn, coarse));
    EXPECT_EQ(curve.m_nCacheRevision, curve.revision);
    curve.GetResponse(coarse, CSmoothDef(1.0));
    // The response is resampled first and smoothed afterwards. The revision is the same as in the
    // first call, so GetResponse does not reuse its earlier result.
    EXPECT_EQ(curve.m_Impulse, SmoothXferFxn(XferFxn(curve.m_XferFxn, coarse), CSmoothDef(1.0)));

    // A forced update discards the stored response and leaves an empty list sweep.
    curve.Update(true);
    EXPECT_EQ(curve.m_Impulse.Sweep().m_SweepType, SweepDef::List);
    EXPECT_EQ(curve.m_Impulse.GetNumPts(), 0);

    curve.ResizeImpulse(SweepDef(100, 1000, 3.0));
    // 100 Hz to 1000 Hz is about 3.32 octaves, at 3 points each about 9.97 steps, which makes 10
    // steps and 11 points.
    EXPECT_EQ(curve.m_Impulse.m_xValue.size(), 11u);
}

TEST(XferFxnDisplay, ImpulseResponseIsComputedOncePerSweepSmoothingAndRevision)
{
    // 24000 / 46.875 = 512 steps, so 513 points from 0 to half the sampling rate, which belong to
    // a record of 1024 samples.
    XferFxn flat(SweepDef(0, 24000, 0, SweepDef::Linear, 46.875));
    for (ecomplex& v : flat.m_xValue)
        v = ecomplex(1, 0);
    CountingCurve curve(flat);
    const SweepDef time(0, 1023.0 / 48000, 0, SweepDef::Linear, 1.0 / 48000);
    // The step of 1 / 48000 is not exact in binary, so the count is checked before anything relies
    // on it.
    ASSERT_EQ(time.NumPts, 1024);

    const XferFxn* h = curve.GetImpulseResponse(time, CSmoothDef(0.0));
    curve.GetImpulseResponse(time, CSmoothDef(0.0));
    EXPECT_EQ(curve.responses, 1);
    ASSERT_EQ(h->GetNumPts(), 1024);
    // A flat response is a unit impulse at the first sample.
    EXPECT_NEAR(h->At(0).R, 1.0, 1e-9);
    EXPECT_NEAR(h->At(1).R, 0.0, 1e-9);

    curve.GetImpulseResponse(time, CSmoothDef(0.5));
    EXPECT_EQ(curve.responses, 2);
    // Sweep and smoothing are the same as in the last call, so only the new revision can cause the
    // third computation.
    ++curve.revision;
    curve.GetImpulseResponse(time, CSmoothDef(0.5));
    EXPECT_EQ(curve.responses, 3);
}

TEST(XferFxnDisplay, EditDescription)
{
    auto model = NewModel();
    auto* curve = new XferFxnDisplay;
    model->AddCurve(curve);
    ScriptedDialogs dialogs;

    model->SetAccessLevel(5);
    XferFxnDisplay::SetMinimumEditLevel(10);
    // Level 5 is below the minimum of 10, so Edit refuses with -1 before it asks anything.
    EXPECT_EQ(curve->Edit(0), -1);
    EXPECT_TRUE(dialogs.titles.isEmpty());
    // The minimum level is static and applies to all curves. Left at 10, it would make the edits
    // below and in later tests fail.
    XferFxnDisplay::SetMinimumEditLevel(0);

    dialogs.reply = "Left hang";
    EXPECT_EQ(curve->Edit(0), 0);
    EXPECT_EQ(dialogs.titles, QStringList{"Edit Description"});
    EXPECT_EQ(dialogs.shown, QStringList{"New"});
    EXPECT_EQ(curve->description, "Left hang");

    dialogs.answer = EngineDialogs::Cancel;
    dialogs.reply = "Right hang";
    // Cancelling is not an error: Edit still returns 0 and only the description stays as it was.
    EXPECT_EQ(curve->Edit(0), 0);
    EXPECT_EQ(curve->description, "Left hang");
}

TEST(XferFxnDisplay, PasteDataGivesTheAnswerToTheWarning)
{
    XferFxnDisplay curve;
    ScriptedDialogs dialogs;
    EXPECT_EQ(curve.PasteData(), EngineDialogs::Ok);
    dialogs.answer = EngineDialogs::Cancel;
    EXPECT_EQ(curve.PasteData(), EngineDialogs::Cancel);
    const QString warning = "Use clipboard paste to replace data";
    EXPECT_EQ(dialogs.warnings, (QStringList{warning, warning}));
}

TEST(XferFxnDisplay, WithoutDialogsEveryQuestionIsCancelled)
{
    XferFxnDisplay curve;
    // Depends on each earlier test having removed its dialogs.
    ASSERT_EQ(EngineDialogs::Installed(), nullptr);
    EXPECT_EQ(curve.Edit(0), 0);
    EXPECT_EQ(curve.description, "New");
    EXPECT_EQ(curve.PasteData(), EngineDialogs::Cancel);
}

TEST(XferFxnDisplay, EqualityOfCopiesAndOfTheirModels)
{
    auto first = NewModel();
    auto second = NewModel();
    auto* a = new XferFxnDisplay(Slope());
    first->AddCurve(a);
    XferFxnDisplay* b = a->Clone(second.get());
    second->AddCurve(b);
    EXPECT_EQ(b->m_pModel, second.get());

    bool exact = false;
    EXPECT_TRUE(a->IsEqual(*b, exact));
    EXPECT_TRUE(exact);
    EXPECT_TRUE(first->IsEqual(*second));

    // The mark is not part of the comparison.
    b->m_bMarked = true;
    EXPECT_TRUE(a->IsEqual(*b, exact));

    // One changed point makes the curves unequal, and through them their models.
    ++b->revision;
    b->m_XferFxn.At(4) = ecomplex(9, 9);
    EXPECT_FALSE(a->IsEqual(*b, exact));
    EXPECT_FALSE(first->IsEqual(*second));

    XferFxnDisplay detached(Slope());
    XferFxnDisplay other(Slope());
    EXPECT_TRUE(detached.IsEqual(other, exact));
    // The data is the same, but one curve belongs to a model and the other to none, which is
    // enough to make them unequal.
    XferFxnDisplay copy(other, first.get());
    EXPECT_FALSE(copy.IsEqual(other, exact));
}

TEST(XferFxnDisplay, SubclassesReportThatTheBaseWasNotTheExactType)
{
    CountingCurve a(Slope());
    CountingCurve b(Slope());
    bool exact = false;
    EXPECT_TRUE(a.IsEqual(b, exact));
    // The base comparison finds the curves equal but leaves exact false, because it cannot speak
    // for members such as responses that a subclass adds.
    EXPECT_FALSE(exact);
}
