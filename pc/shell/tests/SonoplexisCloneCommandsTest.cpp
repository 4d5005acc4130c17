/*
 * Runs the clone commands for surfaces, microphones and array groups, with the clone dialog filled
 * in by a scripted answer. Each test builds a source, creates the answer, calls the command and
 * then inspects the last element of the document's list, where the clone is appended. Surfaces and
 * microphones are checked for position, groups for column order, coverage, names and equalizer
 * links. An answer has to be alive while the command runs, which is why many of them sit in a
 * block of their own.
 */
#include "shell/tests/EditCommandsFixture.h"

#include "model/Equalizer.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/SimpleSurface.h"
#include "model/SpotMeasure.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using namespace zok;
using namespace zok::testing;

// The axis named is the one that stays in place: MirrorX keeps x and negates y, MirrorY keeps y
// and negates x.
enum class Clone { MirrorX, MirrorY, Offset };

// Answers the clone dialog: the choice, the offset (shown in metres), the name and
// the link box, then OK; or Cancel.
ModalAnswer answerClone(Clone choice, const QString& name = QString(), bool link = false, bool accept = true,
                        Point3D offset = {})
{
    // Captures by value, because the callback runs after this function has returned and its
    // parameters are gone.
    return ModalAnswer([=](QWidget* modal) {
        auto pick = [modal](const char* radio) {
            if (auto* button = modal->findChild<QRadioButton*>(QLatin1String(radio)))
                button->click();
        };
        saveShot(modal, QStringLiteral("clone dialog"));
        if (choice == Clone::Offset) {
            pick("radioOffset");
            const float values[] = {offset.x, offset.y, offset.z};
            const char* boxes[] = {"doubleSpinBoxX", "doubleSpinBoxY", "doubleSpinBoxZ"};
            // Offsets are given in model units and typed in metres: 1000 becomes 1.0 and 500
            // becomes 0.5.
            for (int i = 0; i < 3; ++i)
                modal->findChild<QDoubleSpinBox*>(QLatin1String(boxes[i]))->setValue(values[i] / 1000.0);
        } else {
            pick("radioMirror");
            pick(choice == Clone::MirrorX ? "radioXAxis" : "radioYAxis");
        }
        // An empty name leaves the dialog's own text in the field untouched.
        if (!name.isEmpty())
            modal->findChild<QLineEdit*>(QStringLiteral("lineEditName"))->setText(name);
        // The box is looked up with a check, so the same answer also works for a dialog that does
        // not have one.
        if (auto* box = modal->findChild<QCheckBox*>(QStringLiteral("checkBoxLink")))
            box->setChecked(link);
        auto* dialog = qobject_cast<QDialog*>(modal);
        accept ? dialog->accept() : dialog->reject();
    });
}

// A flat square with sides of 1000 at height zero, starting at its lowest x and y. The order of
// the corners matters to the mirror test, which compares them index by index.
Plane3D square(float x, float y)
{
    return Plane3D(Point3D(x, y, 0.0f), Point3D(x + 1000.0f, y, 0.0f), Point3D(x + 1000.0f, y + 1000.0f, 0.0f),
                   Point3D(x, y + 1000.0f, 0.0f));
}

TEST_F(EditCommands, ASurfaceCloneIsMovedOrMirroredAndLosesTheFrontOfHouse)
{
    Venue& venue = *document->venue();
    // Clears whatever surfaces the venue starts with, so the counts below begin at zero and the
    // new floor becomes the front of house.
    while (!venue.surfaces().empty())
        venue.removeSurface(venue.surfaces().front());
    auto* floor = new QuadSurface();
    floor->setCorners(square(2000.0f, 3000.0f));
    venue.addSurface(floor);
    ASSERT_TRUE(floor->isFoh());

    {
        const ModalAnswer answer = answerClone(Clone::Offset, QStringLiteral("Moved"), false, true,
                                               Point3D(1000.0f, 0.0f, 500.0f));
        window->cloneSurface(floor);
    }
    ASSERT_EQ(venue.surfaces().size(), 2u);
    Surface* moved = venue.surfaces().back();
    EXPECT_EQ(moved->name(), "Moved");
    EXPECT_FALSE(moved->isFoh());
    EXPECT_TRUE(floor->isFoh());
    // Centres are compared rather than corners: the floor's is (2500, 3500, 0) and the copy's
    // should be (3500, 3500, 500). Half a unit of tolerance leaves room for rounding on the way
    // through metres.
    const Point3D shift = moved->polygon().center() - floor->polygon().center();
    EXPECT_NEAR(shift.x, 1000.0f, 0.5f);
    EXPECT_NEAR(shift.y, 0.0f, 0.5f);
    EXPECT_NEAR(shift.z, 500.0f, 0.5f);

    {
        const ModalAnswer answer = answerClone(Clone::MirrorX);
        window->cloneSurface(floor);
    }
    ASSERT_EQ(venue.surfaces().size(), 3u);
    // Corners keep their order when mirrored, so index i of the copy matches index i of the
    // source: y values of 3000 and 4000 become -3000 and -4000 while x is unchanged.
    const auto corners = venue.surfaces().back()->polygon().corners();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, floor->polygon().corners()[i].x);
        EXPECT_EQ(corners[i].y, -floor->polygon().corners()[i].y);
    }

    // Cancelled, or a surface of the old chained kind: nothing is added.
    {
        const ModalAnswer answer = answerClone(Clone::MirrorY, QString(), false, false);
        window->cloneSurface(floor);
    }
    // This addition brings the count to four: the floor, two clones and this segment.
    auto* segment = new SimpleSurface();
    venue.addSurface(segment);
    {
        const ModalAnswer answer = answerClone(Clone::MirrorY);
        window->cloneSurface(segment);
        // The dialog does open for this kind of surface and is accepted, yet no clone follows, so
        // the count below stays at four.
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(venue.surfaces().size(), 4u);
}

TEST_F(EditCommands, AMicCloneTakesTheDialogsPlace)
{
    Venue& venue = *document->venue();
    auto* mic = new SpotMeasure(nullptr, QStringLiteral("Mix"));
    mic->setPosition(Point3D(1000.0f, 2000.0f, 1200.0f));
    venue.addSpotMeasure(mic);
    // The command is called without an argument and takes its source from the selection.
    select({mic});
    {
        const ModalAnswer answer = answerClone(Clone::MirrorY, QStringLiteral("Mix right"));
        window->cloneMic();
    }
    ASSERT_EQ(venue.spotMeasures().size(), 2u);
    EXPECT_EQ(venue.spotMeasures().back()->name(), "Mix right");
    // Mirroring turns x from 1000 into -1000; depth and height are kept.
    EXPECT_EQ(venue.spotMeasures().back()->position(), Point3D(-1000.0f, 2000.0f, 1200.0f));
}

class GroupClones : public EditCommands
{
protected:
    // Inserts the first column and attaches two more of the same product, so the group has a
    // middle column and a distinct one on either side of it.
    LineArrayGroup* groupOfThree(const char* product)
    {
        auto* group = new LineArrayGroup();
        EXPECT_TRUE(group->insertArrayAt(makeColumn(*group, product), nullptr, 0, true));
        attach(*group, product, nullptr, float(GroupProducts::quarter));
        attach(*group, product, nullptr, float(GroupProducts::quarter));
        group->setName("Main");
        document->addArray(group);
        return group;
    }
};

TEST_F(GroupClones, AMirroredGroupReversesItsColumnsAndCoverageAndLinksColumnByColumn)
{
    LineArrayGroup* source = groupOfThree("COL");
    ASSERT_EQ(source->columns().size(), 3u);
    // Puts the group under control by column; the loop at the end then expects the links between
    // the columns' equalizers.
    source->settings().discreteColumnControl = true;
    // Deliberately uneven, since equal sides would hide a missing swap. Mirroring exchanges the
    // two limits and flips their signs: (0.6, -0.2) becomes (0.2, -0.6).
    source->setHorizontalCoverage(0.6f, -0.2f);
    std::vector<std::string> sourceColumns = names(*source);
    {
        const ModalAnswer answer = answerClone(Clone::MirrorX, QStringLiteral("Mirror"), true);
        window->cloneArray(source);
    }
    ASSERT_EQ(document->arrays().size(), 2u);
    auto* copy = dynamic_cast<LineArrayGroup*>(document->arrays().back());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Mirror");
    EXPECT_NEAR(copy->horizontalCoveragePositive(), 0.2f, 1e-5f);
    EXPECT_NEAR(copy->horizontalCoverageNegative(), -0.6f, 1e-5f);
    ASSERT_EQ(copy->columns().size(), 3u);
    // The columns are numbered by their place in the copy, not by the source column they came
    // from.
    EXPECT_EQ(names(*copy), (std::vector<std::string>{"Mirror [col 1]", "Mirror [col 2]", "Mirror [col 3]"}));

    LinkGroupManager& links = *document->linkGroups();
    const std::vector<LineArray*> from = source->columns();
    const std::vector<LineArray*> to = copy->columns();
    for (size_t i = 0; i < 3; ++i) {
        LinkGroup* group = links.findGroupOf(to[i]->equalizer());
        ASSERT_NE(group, nullptr) << i;
        // The manager numbers groups that would share a name.
        EXPECT_EQ(QString::fromStdString(group->name()).section(' ', 0, 2), "Main Link Group") << group->name();
        // The mirror reverses the order, so copy columns 0, 1 and 2 are linked with source columns
        // 2, 1 and 0.
        EXPECT_TRUE(group->isMember(from[2 - i]->equalizer())) << i;
    }
}

TEST_F(GroupClones, AGroupControlledAsOneLinksItsOwnEqualizer)
{
    LineArrayGroup* source = groupOfThree("SUBCOL");
    {
        // No offset is given, so it is zero; this test looks at names and links, not at the
        // position.
        const ModalAnswer answer = answerClone(Clone::Offset, QStringLiteral("Subs"), true);
        window->cloneArray(source);
    }
    ASSERT_EQ(document->arrays().size(), 2u);
    auto* copy = dynamic_cast<LineArrayGroup*>(document->arrays().back());
    ASSERT_NE(copy, nullptr);
    // Each column name carries the new group name and a pair of numbers, for example "Subs [col
    // 1:2]".
    for (const std::string& name : names(*copy))
        EXPECT_TRUE(QString::fromStdString(name).contains(QRegularExpression("^Subs \\[col \\d+:\\d+\\]$")))
            << name;
    // Here the link is expected on the equalizer of the group itself, so one link group joins the
    // source and its copy.
    LinkGroup* group = document->linkGroups()->findGroupOf(copy->equalizer());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isMember(source->equalizer()));
}

} // namespace
