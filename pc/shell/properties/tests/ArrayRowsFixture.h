#pragma once

#include "definitions/GeometricData.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/tests/GroupProducts.h"
#include "shell/properties/tests/PropertyEditorFixture.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <ostream>

// Texts in failure messages as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace zok::testing {

// Calls back at every notice that reaches the node.
class NoticeProbe : public node::BaseNode::Listener
{
public:
    NoticeProbe(node::BaseNode& node, std::function<void(const node::BaseNode::Notice&)> heard)
        : node_(node)
        , heard_(std::move(heard))
    {
        node_.addListener(this);
    }
    ~NoticeProbe() override { node_.removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override { heard_(notice); }
    bool acceptsFlags(int) const override { return true; }

private:
    node::BaseNode& node_;
    std::function<void(const node::BaseNode::Notice&)> heard_;
};

// The property editor over a document of arrays, with GroupProducts' catalogue and:
// - "DMW18", a DMV-line subwoofer with cardioid options "Front", "Cardioid Rear
//   (1:1 Ratio)" and "CARDIOID 2:1";
// - "DMV340L", a DMV L model whose device parameters include the air-loss EQ
//   switch and frequency, and "DMQ320L", one without device parameters;
// - "CG", a full-range box hung from its centre of gravity ("CG HANG") or plainly
//   ("hang");
// - "JOIN", a module whose three joints below another differ in neither angle nor
//   turn, only in texts; "SPLAYED" whose joints differ in angle (0, 2 and 5
//   degrees); "TURNED", a subwoofer whose joints turn by 0, 5 and -5 degrees, the
//   turned ones 12 mm apart;
// - "MAIN", a 50 kg cube hanging from one hole ("steep", free at 0.3 rad, or
//   "flat", at 0.1 rad) with pullback, and "PB", 5 kg, the pullback that hangs 1 m
//   below it;
// - "LEFTSUB", "MIDSUB" and "RIGHTSUB", subwoofer columns: "MIDSUB" stands 1 m to
//   the right of "LEFTSUB" turned by 0.1 or 0.2 and 1 m to the left of "RIGHTSUB"
//   turned by 0.2 or 0.3 ("FARSUB": 0.4 or 0.5), and lists itself below turned by
//   0, 0.1 or -0.1; "FARSUB" stands where "RIGHTSUB" does but allows only 0.4 or 0.5.
class ArrayRowsFixture : public PropertyEditorFixture
{
protected:
    static constexpr double degree = M_PI / 180.0;
    static constexpr const char* cgHang = "CG HANG";

    void SetUp() override
    {
        PropertyEditorFixture::SetUp();
        // Room for the long labels and values of arrays.
        dock->resize(540, 900);
        GroupProducts::addAll();
        addSpeakers();
        addJoints();
        addPullback();
        addColumns();
    }

    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        for (AbstractLineArray* array : std::vector<AbstractLineArray*>(model.arrays()))
            model.removeArray(array);
        DefinitionLibrary::deleteInstance();
        PropertyEditorFixture::TearDown();
    }

    // An array of the products, top first, in the document.
    LineArray* addArray(std::initializer_list<const char*> products, const Point3D& hang = {0.0f, 0.0f, 6000.0f})
    {
        auto* array = new LineArray();
        for (const char* product : products)
            EXPECT_TRUE(array->addItemForProduct(product, -1, false, false)) << product;
        array->setHangPoint(hang);
        model.addArray(array);
        return array;
    }

    // A column of the products, added to the group.
    static LineArray* addColumn(LineArrayGroup& group, std::initializer_list<const char*> products,
                                const Point3D& hang, float aim)
    {
        auto* column = new LineArray(&group);
        for (const char* product : products)
            EXPECT_TRUE(column->addItemForProduct(product, -1, false, false)) << product;
        column->setHangPoint(hang);
        column->setAimAngle(aim);
        EXPECT_TRUE(group.addColumn(column));
        return column;
    }

    LineArrayGroup* addGroup()
    {
        auto* group = new LineArrayGroup();
        model.addArray(group);
        return group;
    }

    static void stack(LineArray& array) { array.firstItem()->hangStyle()->setStyle("stack"); }


private:
    static ConnectionItem joint(const char* item, double angle, double rotation, const char* rear, const char* front,
                                double ro = 0.0)
    {
        ConnectionItem entry;
        entry.item = QLatin1String(item);
        entry.angle = angle;
        entry.rotation = rotation;
        entry.ro = ro;
        entry.rear_text = QLatin1String(rear);
        entry.front_text = QLatin1String(front);
        return entry;
    }

    static void install(ZokDefinitionFile& product, std::initializer_list<ConnectionItem> joints)
    {
        for (const ConnectionItem& entry : joints)
            product.connectionData->splays[entry.item].push_back(entry);
        DefinitionLibrary::instance()->addDefinition(product);
    }

    static void addSpeakers()
    {
        SpeakerProducts::add("DMW18",
                             {SpeakerProducts::mode(
                                 "S0", {{"switch", {SpeakerProducts::option("Std")}},
                                        {"cardioid",
                                         {SpeakerProducts::option("Front", 0),
                                          SpeakerProducts::option("Cardioid Rear (1:1 Ratio)", 1),
                                          SpeakerProducts::option("CARDIOID 2:1", 2)}}})},
                             true, true);
        const char* airLoss = "<r><Device><Segment name='misc'><Param name='unused' default='1'/></Segment>"
                              "<Segment name='airloss'><Param name='eq_enable' format='bool' default='0'/>"
                              "<Param name='eq_freq' format='float' default='8000' min='20' max='20000'/>"
                              "</Segment></Device></r>";
        for (const char* ident : {"DMV340L", "DMQ320L"}) {
            ZokDefinitionFile product =
                CoverageProducts::box(QLatin1String(ident), {ident}, false, 0.8, {CoverageProducts::hangMode("hang")});
            product.acousticData->operatingModes = {
                SpeakerProducts::mode("M0", {{"switch", {SpeakerProducts::option("A")}}})};
            if (QLatin1String(ident) == QLatin1String("DMV340L")) {
                product.networkData = std::make_unique<NetworkData>();
                product.networkData->loudspeakerParameters.read(QLatin1String(airLoss));
            }
            DefinitionLibrary::instance()->addDefinition(product);
        }
    }

    static void addJoints()
    {
        const std::initializer_list<HangMode> modes = {CoverageProducts::hangMode("hang"),
                                                       CoverageProducts::hangMode("stack", true)};
        ZokDefinitionFile join = CoverageProducts::box("JOIN", {}, false, 0.8, modes);
        install(join, {joint("JOIN", 0, 0, "R0", "F0"), joint("JOIN", 0, 0, "", "F1"), joint("JOIN", 0, 0, "", "")});
        ZokDefinitionFile splayed = CoverageProducts::box("SPLAYED", {}, false, 0.8, modes);
        std::vector<ConnectionItem> splays{joint("SPLAYED", 0, 0, "R", "F"), joint("SPLAYED", 2 * degree, 0, "R", "F"),
                                           joint("SPLAYED", 5 * degree, 0, "R", "F")};
        for (ConnectionItem& entry : splays)
            entry.ground_up = false;
        splayed.connectionData->splays[splays.front().item] = splays;
        DefinitionLibrary::instance()->addDefinition(splayed);
        HangMode centre = CoverageProducts::hangMode(QLatin1String(cgHang));
        centre.num_holes_used = 2;
        for (const float y : {0.01f, -0.01f}) {
            HangMode::Hole hole;
            hole.name = y > 0.0f ? QStringLiteral("a") : QStringLiteral("b");
            hole.location = {0.0f, y, 0.0f};
            centre.holes.append(hole);
        }
        ZokDefinitionFile cg = CoverageProducts::box("CG", {"CG"}, false, 0.8, {centre, CoverageProducts::hangMode("hang")});
        DefinitionLibrary::instance()->addDefinition(cg);
        HangMode turnedStack = CoverageProducts::hangMode("stack (180)", true);
        turnedStack.turnAngle = M_PI;
        ZokDefinitionFile turned = CoverageProducts::box("TURNED", {}, true, 1.0,
                                                         {CoverageProducts::hangMode("hang"),
                                                          CoverageProducts::hangMode("stack", true), turnedStack});
        install(turned, {joint("TURNED", 0, 0, "R", "F"), joint("TURNED", 0, 5 * degree, "R", "F", 12.0),
                         joint("TURNED", 0, -5 * degree, "R", "F", 12.0)});
    }

    static ZokDefinitionFile cube(const char* ident, double weight)
    {
        ZokDefinitionFile product;
        product.ident = QLatin1String(ident);
        product.display_name = product.ident;
        product.geometricData = std::make_unique<GeometricData>();
        product.geometricData->weight = weight;
        for (float x : {-500.0f, 500.0f})
            for (float y : {-500.0f, 500.0f})
                for (float z : {-1000.0f, 0.0f})
                    product.geometricData->corners.append(Point3D(x, y, z));
        product.geometricData->sortCorners();
        product.connectionData = std::make_unique<ConnectionData>();
        return product;
    }

    static HangMode pullbackMode(const char* name, float freeAngle)
    {
        HangMode mode = CoverageProducts::hangMode(QLatin1String(name));
        mode.num_holes_used = 1;
        mode.pullback = true;
        HangMode::Hole hole;
        hole.name = QStringLiteral("h");
        hole.location = {1000.0f * std::sin(freeAngle), 0.0f, 1000.0f * std::cos(freeAngle)};
        mode.holes.append(hole);
        return mode;
    }

    static void addPullback()
    {
        ConnectionItem below = joint("MAIN", 0, 0, "", "");
        below.phi = -M_PI / 2;
        below.ro = 1000.0;
        ConnectionItem pullback = below;
        pullback.item = QStringLiteral("PB");
        ZokDefinitionFile main = cube("MAIN", 50.0);
        main.acousticData = std::make_unique<AcousticData>();
        main.hangModes = {pullbackMode("steep", 0.8f), pullbackMode("flat", 0.1f), pullbackMode("level", 0.0f)};
        install(main, {below, pullback});
        ZokDefinitionFile pb = cube("PB", 5.0);
        pb.pullbackData = std::make_unique<PullbackData>();
        pb.pullbackData->location = {100, 0, 0};
        install(pb, {below});
    }

    static void addColumn(const char* ident, std::initializer_list<ColumnConnection> records)
    {
        ZokDefinitionFile product = CoverageProducts::box(QLatin1String(ident), {}, true, 1.0,
                                                          {CoverageProducts::hangMode("hang"),
                                                           CoverageProducts::hangMode("stack", true)});
        for (const ColumnConnection& entry : records)
            product.connectionData->columns[entry.item].push_back(entry);
        install(product, {joint(ident, 0, 0, "R", "F"), joint(ident, 0, 0.1, "R", "F"), joint(ident, 0, -0.1, "R", "F")});
    }

    static void addColumns()
    {
        const double quarter = GroupProducts::quarter;
        addColumn("MIDSUB", {});
        addColumn("LEFTSUB", {GroupProducts::record("MIDSUB", quarter, 0.1, 1000.0),
                              GroupProducts::record("MIDSUB", quarter, 0.2, 1000.0)});
        addColumn("RIGHTSUB", {GroupProducts::record("MIDSUB", 3 * quarter, 0.2, 1000.0),
                               GroupProducts::record("MIDSUB", 3 * quarter, 0.3, 1000.0)});
        addColumn("FARSUB", {GroupProducts::record("MIDSUB", 3 * quarter, 0.4, 1000.0),
                             GroupProducts::record("MIDSUB", 3 * quarter, 0.5, 1000.0)});
        // The middle column finds it where it would find "RIGHTSUB"; put into the
        // index alone, so that "FARSUB" gets no records back from it.
        ConnectionData& middle =
            *DefinitionLibrary::instance()->definitions().at(QStringLiteral("MIDSUB"))->connectionData;
        std::vector<ColumnConnection> beside = middle.columnsTopDown.at(QStringLiteral("RIGHTSUB"));
        for (ColumnConnection& entry : beside)
            entry.item = QStringLiteral("FARSUB");
        middle.columnsTopDown[QStringLiteral("FARSUB")] = beside;
    }
};

} // namespace zok::testing
