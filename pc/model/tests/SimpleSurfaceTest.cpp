#include "model/SimpleSurface.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zok::LoadErrors;
using zok::Point3D;
using zok::SimpleSurface;

std::unique_ptr<SimpleSurface> readChain(const char* xml)
{
    auto chain = std::make_unique<SimpleSurface>();
    LoadErrors errors;
    const auto element = zok::testing::parseXml(xml);
    EXPECT_TRUE(chain->fromXml(element.get(), "1", errors));
    return chain;
}

TEST(SimpleSurface, SegmentsStartWhereTheOneBeforeEnds)
{
    const auto chain = readChain(R"(<surface length="5000"><surface length="3000" angle="0.2"/></surface>)");
    ASSERT_NE(chain->next(), nullptr);
    const SimpleSurface& second = *chain->next();
    EXPECT_EQ(chain->startPoint(), Point3D(0, 4000, 0));
    EXPECT_EQ(second.startPoint(), Point3D(5000, 4000, 0));
    EXPECT_FLOAT_EQ(second.endPoint().x, 5000 + 3000 * std::cos(0.2f));
    EXPECT_FLOAT_EQ(second.endPoint().z, 3000 * std::sin(0.2f));
    EXPECT_FLOAT_EQ(second.polygon().corner(0).y, -4000.0f);
    EXPECT_FLOAT_EQ(second.polygon().corner(1).y, 4000.0f);
    EXPECT_FLOAT_EQ(second.width(), 8000.0f);
}

TEST(SimpleSurface, EndPointNeverPointsBackwardsAndKeepsTheMinimumLength)
{
    SimpleSurface segment;
    segment.setStartPoint({1000, 4000, 0});
    segment.setEndPoint({0, 4000, 2000});
    EXPECT_FLOAT_EQ(segment.angle(), float(M_PI / 2));
    EXPECT_FLOAT_EQ(segment.segmentLength(), 2000.0f);
    segment.setEndPoint({1100, 4000, 0});
    EXPECT_FLOAT_EQ(segment.segmentLength(), 250.0f);
}

TEST(SimpleSurface, ChainCopiesAndEditsKeepTheOrder)
{
    auto chain = readChain(R"(<surface name="Floor" length="1000"><surface length="2000"/></surface>)");
    auto* inserted = new SimpleSurface();
    inserted->setEndPoint({500, 0, 0});
    chain->insertAfter(inserted);
    ASSERT_NE(chain->next(), nullptr);
    EXPECT_FLOAT_EQ(chain->next()->segmentLength(), 500.0f);
    ASSERT_NE(chain->next()->next(), nullptr);
    EXPECT_FLOAT_EQ(chain->next()->next()->segmentLength(), 2000.0f);
    EXPECT_EQ(chain->next()->next()->name(), "Floor");

    SimpleSurface copy(*chain);
    ASSERT_NE(copy.next(), nullptr);
    EXPECT_EQ(copy.next()->parent(), &copy);

    chain->removeNext();
    ASSERT_NE(chain->next(), nullptr);
    EXPECT_FLOAT_EQ(chain->next()->segmentLength(), 2000.0f);
    EXPECT_EQ(chain->next()->next(), nullptr);
    EXPECT_FLOAT_EQ(copy.next()->segmentLength(), 500.0f);
}

TEST(SimpleSurface, ViewBoundsIncludeTheOriginAndMirrorInTheSharedView)
{
    const auto chain = readChain(R"(<surface x="1000" z="500" length="3000" angle="0.5"/>)");
    const zok::ProjectionKey side{1, 0, 0, 0};
    const auto line = chain->viewLine(side);
    EXPECT_FLOAT_EQ(line[0].x, 1000.0f);
    EXPECT_FLOAT_EQ(line[1].y, 500 + 3000 * std::sin(0.5f));
    const QRectF bounds = chain->viewBounds(side);
    EXPECT_DOUBLE_EQ(bounds.left(), 0.0);
    EXPECT_DOUBLE_EQ(bounds.top(), 0.0);
    EXPECT_NEAR(bounds.bottom(), line[1].y, 1e-3);
    SimpleSurface::setSharedViewKey(side);
    EXPECT_NEAR(chain->viewBounds(side).top(), -line[1].y, 1e-3);
    SimpleSurface::setSharedViewKey({-1, 0, 0, 0});
}

TEST(SimpleSurface, MissingHalfWidthReadsAsTheDefault)
{
    const auto chain = readChain(R"(<surface x="200" y="0" length="1000"/>)");
    EXPECT_EQ(chain->startPoint(), Point3D(200, 4000, 0));
}

} // namespace
