/*
 * Builds a small but complete design inside a fake main window, and reads whole archives back into
 * memory for comparison. The constructor works in a fixed order: it fills the model, rebuilds the
 * view from it, then plants an engine model and cached responses without running a calculation.
 * The public pointers let a test reach the parts it wants to change or check. The reading half is
 * independent of the design and works on a path alone.
 */
#pragma once

#include "acoustics/archive/tests/ArchiveFixtures.h"
#include "acoustics/archive/ArchiveEntryReader.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/Group.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/tests/CoverageProducts.h"

#include <QTemporaryDir>

#include <limits>
#include <map>

namespace zok::testing {

// A design of one group with a column of two modules, a loose array of one module,
// an audience surface and two microphones, in a main window whose current SPL model
// has an engine model and responses at two points.
class DesignFixture
{
public:
    DesignFixture()
    {
        // A function-local static is initialised once per process, so later fixtures do not add
        // the products again. The comma expression gives the call a value to initialise it with.
        static const bool productsAdded = (CoverageProducts::addAll(), true);
        (void)productsAdded;
        Model& model = *window.model;
        group = new LineArrayGroup();
        group->setName("Main");
        model.addArray(group);
        column = new LineArray(group);
        column->setName("Column");
        group->addColumn(column);
        first = addModule(*column);
        second = addModule(*column);
        loose = new LineArray();
        loose->setName(QString::fromUtf8("Bühne ☃ 東").toStdString());
        model.addArray(loose);
        looseModule = addModule(*loose);
        surface = new QuadSurface();
        surface->setName(QString::fromUtf8("Parkett Ü"));
        model.venue()->addSurface(surface);
        for (const char* name : {"Mic A", "Mic B"}) {
            auto* spot = new SpotMeasure(model.venue(), name);
            model.venue()->addSpotMeasure(spot);
            spots.push_back(spot);
        }
        // Rebuilt after the arrays, surface and microphones are in the model, since tests reach
        // straight into the view's lists of them.
        window.view.rebuild(&model, window.thread());

        GLModelInterface& bridge = *window.thread()->modelInterface();
        bridge.acousticModel().m_pRoot = std::make_unique<XF_Group>();
        bridge.acousticModel().m_pRoot->SetDescription("archived model");
        auto& cache = bridge.privateImpl().pointCache;
        XferFxn response(SweepDef(20.0, 20000.0, 3.0, SweepDef::Logarithmic, 1.0));
        // Gives the points differing values, (0, -1/3) at i = 0 and (0.1, -0.25) at i = 1, so a
        // lost or shifted point shows in a comparison.
        for (std::size_t i = 0; i < response.m_xValue.size(); ++i)
            response.m_xValue[i] = ecomplex(0.1 * double(i), -1.0 / double(i + 3));
        response.t0 = 0.0125;
        // One third has no finite binary form, so a key that was rounded on its way through an
        // archive would not come back bit for bit.
        cache.emplace(GLModelInterface::PrivateImpl::Point{1.5, -2.25, 1.0 / 3.0}, response);
        cache.emplace(GLModelInterface::PrivateImpl::Point{4.0, 0.0, 1.2}, response);
    }

    static LineArrayItem* addModule(LineArray& array)
    {
        auto* item = new LineArrayItem(&array, "FULL");
        array.insertItem(item, -1, false, false, true);
        return item;
    }

    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

    // Declared before the window and therefore destroyed after it, so the folder exists as long as
    // the window does.
    QTemporaryDir folder;
    FakeMainWindow window;
    LineArrayGroup* group = nullptr;
    LineArray* column = nullptr;
    LineArrayItem* first = nullptr;
    LineArrayItem* second = nullptr;
    LineArray* loose = nullptr;
    LineArrayItem* looseModule = nullptr;
    QuadSurface* surface = nullptr;
    std::vector<SpotMeasure*> spots;
};

// Every entry of an archive by name, and the names in the archive's order.
struct ArchiveContents {
    // An archive that does not open leaves both members empty, and a lookup with at() then throws.
    explicit ArchiveContents(const std::string& path)
    {
        ArchiveEntryReader reader;
        if (!reader.open(path))
            return;
        for (int i = 0; i < reader.entryCount(); ++i) {
            std::string name;
            reader.entryName(i, name);
            names.push_back(name);
            // The subscript creates the key before the read, so a listed name is found in the map.
            // The largest limit switches off the size bound.
            reader.readEntry(name, entries[name], std::numeric_limits<std::uint64_t>::max());
        }
    }
    std::vector<std::string> names;
    std::map<std::string, std::string> entries;
};

} // namespace zok::testing
