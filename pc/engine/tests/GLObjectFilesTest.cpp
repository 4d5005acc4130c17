/*
 * Writes curve trees to temporary files or byte strings, reads them back through CGLObject and
 * compares the result with what was saved. The helpers first build trees that cover the curve and
 * filter control classes, then walk them or compare them, and a scripted dialog stands in for the
 * user. The tests follow two entry points: Save and Load, which work on files and on m_pRoot, and
 * LoadProductModel, which reads bytes held in memory into m_ProductModels. Both handle a framework
 * form and a portable form; Save picks the form by the suffix of the path, while a SpeakerSpec
 * names it in modelKind. The later tests check which state survives when a read fails.
 */
#include "GLObjectFixtures.h"
#include "ModelFixtures.h"
#include "PortableFile.h"

#include "engine/Balloon.h"
#include "engine/Dsa.h"
#include "engine/EngineDialogs.h"
#include "engine/Filter.h"
#include "engine/FilterControls.h"
#include "engine/Polar.h"
#include "engine/Sub.h"
#include "engine/TimeWindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>

namespace {

// A path that cannot be opened gives an empty string, not an error, so a test that expects content
// fails in its own check. Binary mode keeps line ends as they are on disk.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before a test loads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A member of a polar at an angle in radians, whose angle and response a float
// holds exactly: the framework's form stores them in single precision.
XferFxnDisplay* PolarMember(double angle, double level)
{
    // Each value becomes (level, -level / 2). PolarIn passes levels that are powers of two, so
    // both parts survive single precision unchanged, and IsEqual can compare them after a trip
    // through either form.
    XferFxn response(SweepDef(100.0, 10000.0, 3.0));
    for (ecomplex& v : response.m_xValue)
        v = ecomplex(level, -level / 2);
    auto* member = new XferFxnDisplay(response);
    member->m_dMicAngle = angle;
    member->m_dMicDist = 1.0;
    return member;
}

// Adds the polar to the model first and fills its nested model afterwards. The pointer returned is
// the one the model was given, so callers must not delete it or add it again.
XF_Polar* PolarIn(XF_Model& model, double plane)
{
    auto* polar = new XF_Polar;
    model.AddCurve(polar);
    polar->m_dMicAngle = plane;
    polar->m_dMicDist = 1.0;
    // Multiples of 1.5 are exact in binary. The members come out as angle 0 with level 1, 1.5 with
    // 0.5, 3 with 0.25 and 4.5 with 0.125; the member at 3 thus holds (0.25, -0.125) at each
    // frequency.
    const double angles[] = {0.0, 1.5, 3.0, 4.5};
    double level = 1.0;
    for (double angle : angles) {
        polar->m_pThisModel->AddCurve(PolarMember(angle, level), polar->m_pThisModel);
        level /= 2;
    }
    // The count is set by hand and has to match the number of angles above.
    polar->m_nObjectCount = 4;
    return polar;
}

// A root of every curve kind a model file holds, two groups sharing one nested
// model, and a chain of every filter control kind, at the model object's air.
std::unique_ptr<XF_Group> EveryKindRoot()
{
    // Every call builds a new tree, so two calls give separate trees with the same content. The
    // tests on damaged files use this to write one tree in each form.
    auto root = std::make_unique<XF_Group>();
    XF_Model& model = *root->m_pThisModel;
    model.SetTemperature(25.0);
    model.SetHumidity(50.0);
    model.StdSweep = SweepDef(100.0, 10000.0, 3.0);
    model.AddCurve(ProcessingCurve("plain"));
    auto* formula = new XF_Formula;
    model.AddCurve(formula);
    formula->SetFormula("#1 * 2");
    auto* source = new XF_AcouSource;
    source->SetPosition(XFGL::vector(1.0, 2.0, 3.0));
    model.AddCurve(source);
    model.AddCurve(DirSourceAt(XFGL::vector(0.0, 1.0, 0.0)));
    // The group gets its member before it is cloned, and the clone goes into the same model. The
    // saved file therefore has to carry a nested model that is reached by two paths.
    auto* group = new XF_Group(&model);
    group->m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0.5, 0.0, 0.0), 2));
    model.AddCurve(group);
    model.AddCurve(group->Clone(&model));
    PolarIn(model, 0.0);
    auto* balloon = new XF_Balloon;
    model.AddCurve(balloon);
    // Two polars at different plane angles give the balloon more than one member, and they put
    // polars two levels below the root as well as directly under it.
    PolarIn(*balloon->m_pThisModel, 0.0);
    PolarIn(*balloon->m_pThisModel, 1.5);
    auto* chain = new XF_Filter;
    chain->BuildChain("GAIN DELAY HPF LPF PEQ AIRLOSS LIMITER MUTE INVERT ONLINE DYNAMICEQ ALLPASS");
    model.AddCurve(chain);
    return root;
}

// One curve of each class a model file holds, each added to the model given.
struct CurveOfAClass {
    // Goes into the failure message only; it is not written to the model.
    const char* name;
    // A function rather than a finished curve, because each call makes its curve with new and
    // hands it to the model it is given. One entry can so serve several models without two of them
    // holding the same curve.
    std::function<void(XF_Model&)> add;
};

// The group and the two arrays take the model they will stand in as constructor argument, so they
// can only be made once that model exists. The polar is added by PolarIn itself, hence no AddCurve
// in its entry.
std::vector<CurveOfAClass> CurvesOfEveryClass()
{
    return {
        {"plain", [](XF_Model& m) { m.AddCurve(ProcessingCurve("plain")); }},
        {"formula", [](XF_Model& m) { m.AddCurve(new XF_Formula); }},
        {"time window", [](XF_Model& m) { m.AddCurve(new XF_TWnd); }},
        {"source", [](XF_Model& m) { m.AddCurve(new XF_AcouSource); }},
        {"directional source", [](XF_Model& m) { m.AddCurve(DirSourceAt(XFGL::vector(0.0, 1.0, 0.0))); }},
        {"group", [](XF_Model& m) { m.AddCurve(new XF_Group(&m)); }},
        {"steerable array", [](XF_Model& m) { m.AddCurve(new XF_Dsa(&m)); }},
        {"subwoofer array", [](XF_Model& m) { m.AddCurve(new XF_Sub(&m)); }},
        {"polar", [](XF_Model& m) { PolarIn(m, 0.0); }},
        {"balloon",
            [](XF_Model& m) {
                // The balloon gets a polar, so that its nested model is not empty in the file.
                auto* balloon = new XF_Balloon;
                m.AddCurve(balloon);
                PolarIn(*balloon->m_pThisModel, 0.0);
            }},
        {"filter chain",
            [](XF_Model& m) {
                auto* chain = new XF_Filter;
                chain->BuildChain("GAIN DELAY HPF LPF PEQ AIRLOSS LIMITER MUTE INVERT ONLINE DYNAMICEQ ALLPASS");
                m.AddCurve(chain);
            }},
    };
}

// A source whose responses were computed: its impulse response then lies on a
// list of frequencies, whose portable form the writer counts as a class of its own.
void AddComputedSource(XF_Model& model)
{
    auto* source = new XF_AcouSource;
    model.AddCurve(source);
    // The formula has to be in place before Update, which computes the responses from it. Without
    // the update the source would be saved with no computed responses, and the case this helper
    // exists for would not arise.
    source->SetFormula("1");
    source->Update(true);
}

// Saves under each name in turn and loads the file as root into a fresh CGLObject, so nothing is
// left over from the pass before. The suffix of each name selects the form. A failed ASSERT leaves
// this helper only: the remaining names are skipped, but the calling test goes on, and for that
// reason the messages carry both the case and the file name.
void ExpectReadsBackEqual(CGLObject& saved, const std::vector<const char*>& names, const std::string& what)
{
    QTemporaryDir folder;
    for (const char* name : names) {
        const std::string path = folder.filePath(name).toStdString();
        ASSERT_TRUE(saved.Save(path)) << what << ", " << name;
        CGLObject loaded;
        ASSERT_TRUE(loaded.Load(path, true)) << what << ", " << name;
        EXPECT_TRUE(loaded.m_pRoot->m_pThisModel->IsEqual(*saved.m_pRoot->m_pThisModel)) << what << ", " << name;
    }
}

// Collects dynamic types, so a curve read back as its base class shows up as another name. A set
// drops order and number: three polars count as one entry, and differences of that sort are left
// to IsEqual.
std::set<std::string> KindsIn(const XF_Model& model)
{
    std::set<std::string> kinds;
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = model.NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        kinds.insert(typeid(*curve).name());
        // Filter controls are not curves and the walk does not return them, so they are taken from
        // the chain's own list.
        if (const auto* chain = dynamic_cast<const XF_Filter*>(curve)) {
            for (const CFilterCtrl* control : chain->CtrlList)
                kinds.insert(typeid(*control).name());
        }
    }
    return kinds;
}

// Stops at the first directional source whose setting differs. A model without such a source gives
// true for either value of caching, so the model passed in has to contain one for the answer to
// mean anything.
bool EveryDirSourceCaches(const XF_Model& model, bool caching)
{
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = model.NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        const auto* source = dynamic_cast<const XF_DirSource*>(curve);
        if (source && source->IsCaching() != caching)
            return false;
    }
    return true;
}

// Answers the file dialog with a fixed path, and counts the questions.
class ChosenModelFile : public EngineDialogs
{
public:
    // Installs itself as the dialogs in use for as long as it lives. The destructor installs null
    // and not the instance that was there before, so two of these should not overlap in one test.
    explicit ChosenModelFile(const std::string& path)
        : m_path(QString::fromStdString(path))
    {
        EngineDialogs::Install(this);
    }
    ~ChosenModelFile() override { EngineDialogs::Install(nullptr); }

    int AskString(const QString&, QString&) override { return Cancel; }
    int ShowWarning(const QString&) override { return Ok; }
    // An empty m_path plays the user who cancels. The last request is kept, so a test can look at
    // what was asked for after the call.
    QString AskFileName(const FileRequest& request) override
    {
        ++questions;
        asked = request;
        return m_path;
    }

    int questions = 0;
    FileRequest asked{};

private:
    QString m_path;
};

} // namespace

TEST(GLObjectFiles, PortableFileHoldsTheRootAloneAndReadsBackAsAnEqualModel)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("m.pglo").toStdString();
    CGLObject saved;
    saved.m_pRoot = EveryKindRoot();
    ASSERT_TRUE(saved.Save(path));

    std::istringstream text(Contents(path));
    // A text archive starts with its signature preceded by its length, and
    // "serialization::archive" has 22 characters. Searching backwards from position 0 can only
    // match at the very start, so this is a prefix test.
    EXPECT_EQ(text.str().rfind("22 serialization::archive ", 0), 0u);
    EXPECT_TRUE(ReadPortableRootCurve(text));
    // Skips trailing white space, after which the stream has to be at its end: the root curve is
    // the only thing in the file.
    text >> std::ws;
    EXPECT_EQ(text.peek(), std::char_traits<char>::eof());

    CGLObject loaded;
    ASSERT_TRUE(loaded.Load(path, true));
    ASSERT_TRUE(loaded.m_pRoot);
    EXPECT_TRUE(loaded.m_pRoot->m_pThisModel->IsEqual(*saved.m_pRoot->m_pThisModel));
    // A loaded root stands in no model, unlike a member, whose m_pModel points at the model around
    // it.
    EXPECT_EQ(loaded.m_pRoot->m_pModel, nullptr);
    EXPECT_TRUE(loaded.m_pRoot->m_bModelWritten);
}

TEST(GLObjectFiles, EveryClassOfAModelFileReadsBackFromBothForms)
{
    QTemporaryDir folder;
    CGLObject saved;
    saved.m_pRoot = EveryKindRoot();
    // Taken from the saved tree instead of a fixed list, so a class added to EveryKindRoot is
    // covered here without further change.
    const std::set<std::string> kinds = KindsIn(*saved.m_pRoot->m_pThisModel);
    for (const char* name : {"every.glo", "every.pglo"}) {
        const std::string path = folder.filePath(name).toStdString();
        ASSERT_TRUE(saved.Save(path)) << name;
        CGLObject loaded;
        ASSERT_TRUE(loaded.Load(path, true)) << name;
        EXPECT_EQ(KindsIn(*loaded.m_pRoot->m_pThisModel), kinds) << name;
        EXPECT_TRUE(loaded.m_pRoot->m_pThisModel->IsEqual(*saved.m_pRoot->m_pThisModel)) << name;
    }
}

TEST(GLObjectFiles, EveryClassReadsBackAfterACurveWhoseResponsesWereComputed)
{
    for (const CurveOfAClass& curve : CurvesOfEveryClass()) {
        CGLObject saved;
        saved.m_pRoot = std::make_unique<XF_Group>();
        XF_Model& model = *saved.m_pRoot->m_pThisModel;
        // The model object's air, which a model file read as root takes.
        model.SetTemperature(25.0);
        model.SetHumidity(50.0);
        // The computed source goes in first, so that the curve under test follows it in the file
        // and is read after it. A reader that lost its place in the computed source would get the
        // next class wrong.
        AddComputedSource(model);
        curve.add(model);
        ExpectReadsBackEqual(saved, {"m.glo", "m.pglo"}, curve.name);
    }
    CGLObject recalculated;
    recalculated.m_pRoot = EveryKindRoot();
    recalculated.m_pRoot->m_pThisModel->RecalcAll(false);
    // The framework's form holds computed responses in single precision.
    ExpectReadsBackEqual(recalculated, {"m.pglo"}, "every kind, recalculated");
}

TEST(GLObjectFiles, OnlyTheExactLowerCaseSuffixWritesThePortableForm)
{
    QTemporaryDir folder;
    CGLObject object;
    object.m_pRoot = FixtureProduct();
    // Each name misses the suffix in one way: upper case, another suffix, no dot, and the suffix
    // not at the end. All four are expected in the framework's form.
    for (const char* name : {"m.PGLO", "m.glo", "pglo", "m.pglo.bak"}) {
        const std::string path = folder.filePath(name).toStdString();
        ASSERT_TRUE(object.Save(path)) << name;
        EXPECT_TRUE(ReadFramework(Contents(path))) << name;
    }
    const std::string portable = folder.filePath("x.pglo").toStdString();
    ASSERT_TRUE(object.Save(portable));
    EXPECT_TRUE(ReadPortable(Contents(portable)));
}

TEST(GLObjectFiles, SavingWithoutARootAsksNothingAndWritesNothing)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("none.glo").toStdString();
    ChosenModelFile dialogs(path);
    CGLObject object;
    // With an empty path Save would normally ask for one. The count of zero below shows that the
    // missing root is noticed before the dialog comes up.
    EXPECT_FALSE(object.Save(""));
    EXPECT_FALSE(object.Save(path));
    EXPECT_EQ(dialogs.questions, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(GLObjectFiles, AnEmptyPathAsksWhereToSaveAndACancelWritesNothing)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("chosen.glo").toStdString();
    CGLObject object;
    object.m_pRoot = FixtureProduct();
    {
        // The block ends the life of this dialog before the cancelling one is made, so the null
        // its destructor installs cannot displace the second.
        ChosenModelFile dialogs(path);
        EXPECT_TRUE(object.Save(""));
        EXPECT_EQ(dialogs.questions, 1);
        EXPECT_FALSE(dialogs.asked.open);
        EXPECT_EQ(dialogs.asked.extension, "glo");
        EXPECT_EQ(dialogs.asked.fileName, "*.glo");
        EXPECT_TRUE(dialogs.asked.description.isEmpty());
    }
    EXPECT_TRUE(ReadFramework(Contents(path)));
    ChosenModelFile cancelled("");
    EXPECT_FALSE(object.Save(""));
    EXPECT_EQ(cancelled.questions, 1);
    // The folder "missing" does not exist and Save does not create it, so the path cannot be
    // opened and the result is false.
    EXPECT_FALSE(object.Save(folder.filePath("missing/m.glo").toStdString()));
}

TEST(GLObjectFiles, AFileThatCannotBeOpenedKeepsTheRoot)
{
    QTemporaryDir folder;
    CGLObject object;
    object.m_pRoot = FixtureProduct();
    const XF_Group* root = object.m_pRoot.get();
    EXPECT_FALSE(object.Load(folder.filePath("missing.glo").toStdString(), true));
    EXPECT_FALSE(object.Load(folder.filePath("missing.pglo").toStdString(), true));
    // Compares addresses, not content: a failed open has to leave the very same root object, not
    // an equal copy.
    EXPECT_EQ(object.m_pRoot.get(), root);
}

TEST(GLObjectFiles, WhatIsNotARootGroupGoesIntoANewRootGroup)
{
    QTemporaryDir folder;
    const std::string sourceFile = folder.filePath("source.glo").toStdString();
    XF_AcouSource source;
    // The root curve of this file is a single source and not a group, so it cannot serve as root
    // itself.
    WriteFile(sourceFile, FrameworkFile(source));
    const std::string groupFile = folder.filePath("group.pglo").toStdString();
    WriteFile(groupFile, PortableFile(*FixtureProduct()));

    CGLObject object;
    // Set before the loads, because the new root takes its air from here. The values 12 and 70 are
    // looked for below, in the root's model and in the member's nested model.
    object.SetAirConditions(12.0, 70.0);
    // A plain source is dropped, as root or not.
    for (bool asRoot : {true, false}) {
        ASSERT_TRUE(object.Load(sourceFile, asRoot));
        ASSERT_TRUE(object.m_pRoot);
        EXPECT_TRUE(object.m_pRoot->m_pThisModel->Curves().empty());
        EXPECT_EQ(object.m_pRoot->m_pThisModel->m_temperature, 12.0);
    }
    // A group not read as root becomes the new root's first member.
    ASSERT_TRUE(object.Load(groupFile, false));
    const XF_Model* model = object.m_pRoot->m_pThisModel;
    ASSERT_EQ(model->Curves().size(), 1u);
    XF_Group* member = GroupAt(model, 1);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->description, "Fixture product");
    // The member has to point at the model it now stands in, although it was written as a root.
    EXPECT_EQ(member->m_pModel, model);
    EXPECT_TRUE(member->m_bModelWritten);
    EXPECT_EQ(member->m_pThisModel->m_humidity, 70.0);
}

TEST(GLObjectFiles, AGroupReadAsRootWithoutItsNestedModelLeavesNoRoot)
{
    QTemporaryDir folder;
    XF_Group bare;
    // Drops the nested model, which leaves a group that can be written and read but has nothing to
    // hold members.
    bare.ReleaseModel();
    const std::pair<const char*, std::string> files[] = {
        {"bare.glo", FrameworkFile(bare)}, {"bare.pglo", PortableFile(bare)}};
    for (const auto& [name, bytes] : files) {
        const std::string path = folder.filePath(name).toStdString();
        WriteFile(path, bytes);
        CGLObject object;
        // A root is put in place first, so the null below shows that Load removed it. This differs
        // from a file that cannot be opened or decoded, where the old root stays.
        object.m_pRoot = FixtureProduct();
        EXPECT_FALSE(object.Load(path, true)) << name;
        EXPECT_FALSE(object.m_pRoot) << name;
        // Not as root, it is a member without members.
        EXPECT_TRUE(object.Load(path, false)) << name;
        EXPECT_TRUE(object.m_pRoot) << name;
    }
}

TEST(GLObjectFiles, ALoadedModelCachesNoResponses)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("m.glo").toStdString();
    CGLObject saved;
    saved.m_pRoot = EveryKindRoot();
    // Checks the starting point: the sources cache before the save, so the opposite result after
    // the load comes from the round trip and not from the way the fixture was built.
    ASSERT_TRUE(EveryDirSourceCaches(*saved.m_pRoot->m_pThisModel, true));
    ASSERT_TRUE(saved.Save(path));
    CGLObject loaded;
    ASSERT_TRUE(loaded.Load(path, true));
    EXPECT_FALSE(loaded.m_pRoot->IsCaching());
    EXPECT_TRUE(EveryDirSourceCaches(*loaded.m_pRoot->m_pThisModel, false));
}

TEST(GLObjectFiles, ProductModelsOfBothKindsAreReadOnceFromTheirBytes)
{
    const ProductBytes framework = FixtureProductBytes("Framework");
    const ProductBytes portable{"Portable", PortableFile(*FixtureProduct()), SpeakerSpec::portableModel};
    CGLObject object;
    for (const ProductBytes* product : {&framework, &portable}) {
        ASSERT_TRUE(object.LoadProductModel(product->Speaker(XFGL::vector()))) << product->name;
        // The cache is keyed by product name. The address is remembered here and compared after
        // the second call, which shows that the entry was neither rebuilt nor replaced.
        const XferFxnDisplay* cached = object.m_ProductModels.at(product->name).get();
        ASSERT_TRUE(dynamic_cast<const XF_Group*>(cached)) << product->name;
        // Once cached, the bytes are not looked at again.
        SpeakerSpec again = product->Speaker(XFGL::vector());
        again.modelKind = SpeakerSpec::noModel;
        again.modelBytes = nullptr;
        EXPECT_TRUE(object.LoadProductModel(again)) << product->name;
        EXPECT_EQ(object.m_ProductModels.at(product->name).get(), cached) << product->name;
    }
    // A model release keeps the cache; clearing the curves empties it.
    object.ReleaseModel();
    EXPECT_EQ(object.m_ProductModels.size(), 2u);
    object.ClearCurves();
    EXPECT_TRUE(object.m_ProductModels.empty());
}

TEST(GLObjectFiles, ProductModelsWithoutBytesOrCurveAreNotCached)
{
    std::ostringstream nothingFramework;
    // A root curve of null gives a complete stream that decodes but holds no curve. That is a
    // different case from having no bytes at all.
    WriteFrameworkRootCurve(nothingFramework, nullptr);
    std::ostringstream nothingPortable;
    WritePortableRootCurve(nothingPortable, nullptr);
    // Valid bytes for the first three rows, so each of them can fail only for the kind or for the
    // missing pointer.
    const std::string model = FrameworkFile(*FixtureProduct());
    const struct {
        const char* name;
        std::int32_t kind;
        std::string bytes;
        bool withBytes;
    } cases[] = {
        {"kind none", SpeakerSpec::noModel, model, true},
        {"kind unknown", 3, model, true},
        {"no bytes", SpeakerSpec::frameworkModel, model, false},
        {"zero bytes", SpeakerSpec::portableModel, "", true},
        {"null framework root", SpeakerSpec::frameworkModel, nothingFramework.str(), true},
        {"null portable root", SpeakerSpec::portableModel, nothingPortable.str(), true},
    };
    for (const auto& c : cases) {
        // A new object for each case, so the empty cache is checked for that case alone.
        CGLObject object;
        SpeakerSpec speaker;
        speaker.product = "P";
        speaker.modelKind = c.kind;
        speaker.modelBytes = c.withBytes ? c.bytes.data() : nullptr;
        speaker.modelSize = c.withBytes ? c.bytes.size() : 0;
        EXPECT_FALSE(object.LoadProductModel(speaker)) << c.name;
        EXPECT_TRUE(object.m_ProductModels.empty()) << c.name;
    }
}

TEST(GLObjectFiles, DamagedModelsLeaveTheRootAndTheProductModelsAsTheyWere)
{
    const std::string framework = FrameworkFile(*EveryKindRoot());
    const std::string portable = PortableFile(*EveryKindRoot());
    std::string foreignFramework = framework;
    // The replacement has the same 8 characters in another order, so any stored length still fits
    // and only the class name is unknown to the reader. The find must succeed, since replace
    // throws when given npos.
    foreignFramework.replace(foreignFramework.find("XF_Group"), 8, "XF_Gruop");
    std::string foreignPortable = portable;
    foreignPortable.replace(foreignPortable.find("XF_Group"), 8, "XF_Gruop");
    std::string damagedPortable = portable;
    // Four characters are exchanged for four, so the file keeps its length and is damaged in the
    // middle while its header stays intact.
    damagedPortable.replace(damagedPortable.size() / 2, 4, "x y ");
    const struct {
        const char* name;
        std::string bytes;
        std::int32_t kind;
    } cases[] = {
        {"cut.glo", framework.substr(0, framework.size() / 2), SpeakerSpec::frameworkModel},
        {"cut-header.glo", framework.substr(0, 10), SpeakerSpec::frameworkModel},
        {"foreign.glo", foreignFramework, SpeakerSpec::frameworkModel},
        {"cut.pglo", portable.substr(0, portable.size() / 2), SpeakerSpec::portableModel},
        {"damaged.pglo", damagedPortable, SpeakerSpec::portableModel},
        {"foreign.pglo", foreignPortable, SpeakerSpec::portableModel},
        {"text.pglo", "not an archive", SpeakerSpec::portableModel},
    };
    QTemporaryDir folder;
    CGLObject object;
    object.m_pRoot = FixtureProduct();
    const XF_Group* root = object.m_pRoot.get();
    // One good product goes into the cache before the damaged ones are tried. Its entry is the 1
    // that the size check expects after each case.
    const ProductBytes kept = FixtureProductBytes("Kept");
    ASSERT_TRUE(object.LoadProductModel(kept.Speaker(XFGL::vector())));
    for (const auto& c : cases) {
        const std::string path = folder.filePath(c.name).toStdString();
        WriteFile(path, c.bytes);
        EXPECT_FALSE(object.Load(path, true)) << c.name;
        EXPECT_FALSE(object.Load(path, false)) << c.name;
        EXPECT_EQ(object.m_pRoot.get(), root) << c.name;
        // The fixture product has two curves, its source and its processing curve. The count shows
        // that no part of a damaged file was added to the root that was kept.
        EXPECT_EQ(root->m_pThisModel->Curves().size(), 2u) << c.name;

        // The same bytes go through the second entry point, under the case's name as product, so
        // an entry cached by mistake would raise the count to 2.
        SpeakerSpec speaker;
        speaker.product = c.name;
        speaker.modelKind = c.kind;
        speaker.modelBytes = c.bytes.data();
        speaker.modelSize = c.bytes.size();
        EXPECT_FALSE(object.LoadProductModel(speaker)) << c.name;
        EXPECT_EQ(object.m_ProductModels.size(), 1u) << c.name;
    }
}
