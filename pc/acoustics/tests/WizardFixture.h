/*
 * Gives the wizard tests a document with one floor, a request a design can meet, and a wizard
 * whose callback records what it reports. A test either runs the whole job through generate, or
 * calls prepareSolver and drives single solver steps. Products are left to the test, which
 * installs them itself.
 */
#pragma once

#include "acoustics/Wizard.h"
#include "acoustics/tests/DesignProducts.h"

#include "model/LineArray.h"
#include "model/LineArrayItem.h"

#include <memory>

namespace zok::testing {

// A document with an audience floor 5 to 40 m ahead of the hang point, and a job.
class WizardFixture : public DesignProducts
{
protected:
    void SetUp() override
    {
        DesignProducts::SetUp();
        addFloor(*document.venue(), 5000, 40000, -15000, 15000);
    }

    static ArrayDesignRequest request()
    {
        ArrayDesignRequest r;
        r.arrayName = "Left";
        r.productA = "MAIN";
        r.quantityA = 4;
        r.flybarA = "FB";
        r.hangStyleA = "Standard";
        r.minTrim = 3000.0f;
        r.maxHang = 12000.0f;
        r.coverageStart = 5000.0f;
        r.coverageEnd = 40000.0f;
        r.coverageGoal = 6;
        r.splRequirement = 3;
        r.allowFrontSplay = true;
        r.allowUpperOvershoot = true;
        return r;
    }

    // The caller owns the result at once; null means the job gave no array.
    std::unique_ptr<LineArray> generate(const ArrayDesignRequest& r)
    {
        wizard.setCallback(&callback);
        return std::unique_ptr<LineArray>(wizard.generate(r, document.venue()));
    }

    static QStringList productsOf(const LineArray& array)
    {
        QStringList products;
        for (const LineArrayItem* item : array.items())
            products << item->productId();
        return products;
    }

    // The solver's members as a design of the floor would have them.
    void prepareSolver()
    {
        wizard.venue = document.venue();
        wizard.section = {Line3D({5000, 0, 0}, {40000, 0, 0})};
        wizard.coverageStart = 5000.0f;
        wizard.coverageEnd = 40000.0f;
        // Heights are in feet here, coverage distances in millimetres: 12000 / 304.8 is about
        // 39.37 ft.
        wizard.maxHangFeet = 12000.0 / 304.8;
        wizard.minTrimFeet = 3000.0 / 304.8;
        wizard.mainProduct = "MAIN";
        wizard.flybar = "FB";
    }

    // Declared before the wizard, which keeps a pointer to this document's venue, so it is
    // destroyed after it.
    Model document;
    CWizard wizard;
    RecordingCallback callback;
};

} // namespace zok::testing
