#pragma once

#include "assistant/CoverageGoalsPage.h"
#include "assistant/tests/Qk5PageFixture.h"

#include "core/Plane3D.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <string>

namespace zok::testing {

// The assistant as a wizard holding the array-settings page and the coverage goals
// page, the designs coming from a scripted engine. Besides the catalogues of the
// settings and QK5 fixtures:
// - "RQ5A" ("RQ5 Array"), a module the assistant designs whose arrays may splay at
//   the front;
// - "HFLY" ("Hinge Flybar"), a frame hung "Upright" or "Inverted" (which inverts the
//   speakers), carrying "HX" ("Hinge"), a module the assistant designs with two
//   connections to nothing: "Plain" in every list and "Ext Hinge" only below an
//   inverting hang mode;
// - "STK" ("Stack"), a module that only stands.
// The document's venue has one audience floor in front of the origin; the scripted
// designs are of "T2" modules.
class CoverageGoalsFixture : public Qk5PageFixture
{
protected:
    static constexpr double stackHeight = 500.0;

    void SetUp() override
    {
        Qk5PageFixture::SetUp();
        using namespace definitionText;
        add("RQ5A", "RQ5 Array",
            speaker("none", {"Standard"}, true) + box(400, 800, 300, 20) + hangModes({{"Flown"}})
                + connections(splay("RQ5A", 0, 0, 300, Flown)));
        add("HFLY", "Hinge Flybar",
            box(500, 1100, 80, 20) + hangModes({{"Upright"}, {"Inverted", false, true}})
                + connections(splay("HX", 0, 0, 80, Flown)));
        add("HX", "Hinge",
            speaker("none", {"Standard"}, true) + box(500, 1000, 300, 30)
                + connections(splay("HX", 0, 0, 300, Flown) + unpartnered("Plain", 0)
                              + unpartnered("Ext Hinge", invertedOnly)));
        add("STK", "Stack", speaker("none", {"Standard"}) + box(500, 500, stackHeight, 30)
                                + hangModes({{"Stack", true}}) + connections(splay("STK", 0, 0, stackHeight, Stacked)));
        own({"FLY", "T10", "T2", "CON", "POLE-1", "S18", "S21", "SKID", "QK5", "QK5-SUB", "LONE", "RQ5A", "HFLY",
             "HX", "STK", "NET", "NCON", "NSUB"});

        auto* floor = new QuadSurface();
        floor->setCorners(Plane3D({5000, -10000, 0}, {5000, 10000, 0}, {40000, 10000, 0}, {40000, -10000, 0}));
        floor->setAudience(true);
        model.venue()->addSurface(floor);
        script.product = QStringLiteral("T2");
    }

    // A connection to nothing below the product, with its front text; only in the
    // inverted list for that restriction.
    static constexpr int invertedOnly = 2;
    static QString unpartnered(const QString& frontText, int restriction)
    {
        using namespace definitionText;
        return element("splay", element("item", "") + element("angle", "0") + element("front_text", frontText)
                                    + element("splay_restriction", QString::number(restriction))
                                    + element("top_down", "true") + element("ground_up", "false"));
    }

    // The wizard with both pages; the coverage page not shown yet.
    void build(LineArray* editedArray = nullptr)
    {
        wizard = std::make_unique<QWizard>();
        settingsPage = new ArraySettingsPage(&view, &lower, editedArray);
        wizard->setPage(ArraySettingsPage::SettingsPage, settingsPage);
        coverage = new CoverageGoalsPage(&view, &model, settingsPage, editedArray);
        coverage->setDesignEngine(&script);
        wizard->setPage(ArraySettingsPage::CoverageGoalsPage, coverage);
        settle();
    }

    // The wizard moved from the settings page, with the product chosen, onto the
    // coverage goals page, after the page's first design arrived.
    CoverageGoalsPage& openCoverage(const QString& product = QStringLiteral("Top 10"), int modules = 4,
                                    LineArray* editedArray = nullptr)
    {
        build(editedArray);
        if (!editedArray) {
            choose(settingsPage->widgets().topSpeakerComboBox, product);
            settingsPage->widgets().topSpeakerQuantitySpinBox->setValue(modules);
            settle();
        }
        enter();
        return *coverage;
    }

    void enter()
    {
        const int job = script.started.load() + 1;
        wizard->resize(760, 820);
        wizard->show();
        wizard->next();
        EXPECT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
        EXPECT_TRUE(waitForDesign(job));
    }

    bool waitForDesign(int job)
    {
        return waitFor([&] {
            const LineArray* designed = coverage->designedArray();
            return coverage->isComplete() && designed && designed->name() == "Job " + std::to_string(job);
        });
    }

    const CoverageGoalsPage::Widgets& coverageWidgets() const { return coverage->widgets(); }

    // Presses Finish as a user would, answering a message box with Ok; the box's
    // title, text and icon end up in the outcome.
    struct Outcome
    {
        bool finished = false;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    Outcome pressFinish()
    {
        Outcome outcome;
        {
            MessageBoxAnswer answer;
            QTest::mouseClick(finishButton(), Qt::LeftButton);
            outcome.title = answer.title;
            outcome.text = answer.text;
            outcome.icon = answer.icon;
        }
        outcome.finished = !wizard->isVisible();
        return outcome;
    }

    CoverageGoalsPage* coverage = nullptr;
};

} // namespace zok::testing
