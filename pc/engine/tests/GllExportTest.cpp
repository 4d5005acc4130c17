/*
 * Exercises ExportXglc, which writes a GLL configuration for the speaker array in a CGLObject, and
 * the text builders it shares its format with. The helpers build a curve tree by hand; the export
 * takes the product line from the curve descriptions, adds a formula curve to the root for each
 * driver of each cabinet and writes their responses as filter overrides. The formulas reach their
 * inputs by key path, so the order in which the helpers add curves matters. The builders end lines
 * with a bare line feed, while the file has CR LF.
 */
#include "engine/Formula.h"
#include "engine/GLObject.h"
#include "engine/GllExport.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <typeinfo>

namespace {

// An engine model whose root holds a curve of each description, then the
// groups "Speaker 1" to "Speaker n" inside an array group.
std::unique_ptr<CGLObject> ArrayModel(std::initializer_list<const char*> descriptions, int cabinets)
{
    auto object = std::make_unique<CGLObject>();
    object->m_pRoot = std::make_unique<XF_Group>();
    XF_Model* model = object->m_pRoot->m_pThisModel;
    for (const char* description : descriptions) {
        auto* curve = new XferFxnDisplay;
        curve->description = description;
        model->AddCurve(curve);
    }
    auto* array = new XF_Group;
    array->description = "Array";
    model->AddCurve(array);
    for (int s = 1; s <= cabinets; ++s) {
        auto* speaker = new XF_Group;
        speaker->description = "Speaker " + std::to_string(s);
        array->m_pThisModel->AddCurve(speaker);
    }
    return object;
}

QString Text(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString("(missing)");
}

int FormulaCurves(const CGLObject& object)
{
    // Compares exact types, so a class derived from XF_Formula would not count, and looks only at
    // direct members of the root, where the export puts its curves.
    int n = 0;
    for (const auto& entry : object.m_pRoot->m_pThisModel->Curves())
        n += typeid(*entry.second) == typeid(XF_Formula) ? 1 : 0;
    return n;
}

// A group of the model at its next key, described as given.
XF_Group* AddGroup(XF_Model& model, const char* description)
{
    auto* group = new XF_Group(&model);
    group->description = description;
    model.AddCurve(group);
    return group;
}

XferFxnDisplay* AddResponse(XF_Model& model, int key, double value, double delay)
{
    XferFxn response(SweepDef(20.0, 24000.0, 24.0));
    for (ecomplex& v : response.m_xValue)
        v = ecomplex(value, 0.0);
    // The delay is held in seconds and exported in milliseconds: 0.002 here becomes "Delay", 2 in
    // the file.
    response.t0 = delay;
    auto* curve = new XferFxnDisplay(response);
    // The third argument fixes the key, which the formula addresses depend on; AddGroup leaves it
    // out and takes the next one.
    model.AddCurve(curve, nullptr, key);
    return curve;
}

// A one-cabinet Losk array laid out as the element formulas address it: the
// band's processing at #1:1:1:2 and #1:1:1:3, the first high-frequency driver of
// the cabinet at #1:1:1:1:1:1:9.
std::unique_ptr<CGLObject> LoskArrayWithResponses(double driver, double delay, double processing)
{
    auto object = std::make_unique<CGLObject>();
    object->m_pRoot = std::make_unique<XF_Group>();
    // The nested calls give a chain in which each group is the first member of its model and so
    // has key 1; array, column and line together form the #1:1:1 of the addresses.
    XF_Model* array = AddGroup(*AddGroup(*object->m_pRoot->m_pThisModel, "LOSK array")->m_pThisModel, "Column")
                          ->m_pThisModel;
    XF_Model* line = AddGroup(*array, "Line")->m_pThisModel;
    // The band has to go in while the line is still empty, so that it gets key 1. The responses
    // then take keys 2 and 3 beside it.
    XF_Model* cabinets = AddGroup(*AddGroup(*line, "HF band")->m_pThisModel, "Cabinets")->m_pThisModel;
    AddResponse(*line, 2, processing, 0.0);
    AddResponse(*line, 3, 1.0, 0.0);
    AddResponse(*AddGroup(*cabinets, "Speaker 1")->m_pThisModel, 9, driver, delay);
    return object;
}

}

TEST(GllExport, AnElementCarriesItsDriverWithTheProcessing)
{
    // 0.25 times 2 peaks at 0.5: -6.0206 dB, every sample 1 once scaled.
    const auto object = LoskArrayWithResponses(0.25, 0.002, 2.0);
    QTemporaryDir folder;
    const QString path = folder.filePath("Main.xglc");
    ASSERT_TRUE(ExportXglc(*object, path.toStdString()));
    const QString text = Text(path);
    const int element = text.indexOf("\"Override Internal Filter\", \"Losk_HF1\"");
    ASSERT_GE(element, 0);
    // The block runs from this override to the start of the next one; searching from element + 1
    // keeps the search from finding the same spot again.
    const QString block = text.mid(element, text.indexOf("\"Override Internal Filter\"", element + 1) - element);
    EXPECT_TRUE(block.contains("\t\"Gain\", -6.0206\r\n")) << block.left(900).toStdString();
    EXPECT_TRUE(block.contains("\t\"Delay\", 2\r\n"));
    EXPECT_TRUE(block.contains("\t\"Frequency Samples\", 1200\r\n"));
    EXPECT_EQ(block.count(QRegularExpression("\t\"Sample\", \\d+, 1\\.00, 0\\.00\r\n")), 1200);

    // The same as the element curve's own displayed response gives.
    XF_Formula* curve = nullptr;
    for (const auto& entry : object->m_pRoot->m_pThisModel->Curves()) {
        if (entry.second->description == "Spk0 Losk_HF1")
            curve = dynamic_cast<XF_Formula*>(entry.second);
    }
    ASSERT_TRUE(curve);
    double gain = 0.0;
    double delay = 0.0;
    // Returns the sample lines and sets gain (dB) and delay (ms) through its reference arguments.
    const std::string samples = GllFirSamples(*curve->GetDisplayResponse(), gain, delay);
    EXPECT_NEAR(gain, -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ(delay, 2.0);
    QString written = QString::fromStdString(samples);
    // The builder's line feeds are turned into the line ends of the file, or the comparison could
    // not succeed.
    written.replace("\n", "\r\n");
    EXPECT_TRUE(block.contains(written));
}

TEST(GllExport, LoskArrayOfThreeCabinets)
{
    const auto object = ArrayModel({"LOSK 8 [A]"}, 3);
    QTemporaryDir folder;
    const QString path = folder.filePath("Main.xglc");
    ASSERT_TRUE(ExportXglc(*object, path.toStdString()));
    const QString text = Text(path);
    // Looks for a line feed with something other than a carriage return before it, so one bare
    // line end anywhere after the first character fails the test.
    EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
    EXPECT_TRUE(text.startsWith("\"GLC\"\r\n\"Format\", \"GLL Configuration\"\r\n\"FormatVersion\", \"1.01\"\r\n\r\n"
                                "\"Configuration\"\r\n"
                                "\t\"Used System\", \"Losk\", \"keyLosk\", \"LA\", 1.00, \"ZOK\"\r\n"));
    EXPECT_TRUE(text.contains("\t\"Elements\", 3\r\n"));
    EXPECT_EQ(text.count("\t\t\"Element\"\r\n"), 3);
    EXPECT_EQ(text.count("\t\t\t\t\t\t\t\"Internal Filters To Override\", 11\r\n"), 3);
    EXPECT_EQ(text.count("\t\t\t\t\t\t\"Override Setting\", \"Main\"\r\n"), 3);
    EXPECT_EQ(text.count("\t\t\t\t\t\"External Filter\"\r\n"), 3);
    QStringList overrides;
    const QRegularExpression named("\t{7}\"Override Internal Filter\", \"([^\"]*)\"");
    // The loop header has no step because next() in the body moves the iterator on.
    for (auto match = named.globalMatch(text); match.hasNext();)
        overrides << match.next().captured(1);
    const QStringList cabinet{"Losk_HF1", "Losk_HF2", "Losk_HF3", "Losk_HF4", "Losk_HF5", "Losk_HF6", "Losk_HF7",
        "Losk_HF8", "Losk_MF1", "Losk_MF2", "Losk_LF1"};
    // The order counts too: the eleven drivers of one cabinet come together, high to low, before
    // the next cabinet begins.
    EXPECT_EQ(overrides, cabinet + cabinet + cabinet);

    // The element curves stay in the model, with their formulas.
    EXPECT_EQ(FormulaCurves(*object), 33);
    // The last entry has the highest key and is thus the curve added last. Names count cabinets
    // from 0 and addresses from 1, so Spk2 goes with the 3 in #1:1:1:9:1:3:2. The addresses lead
    // nowhere in this small model, and the export succeeds all the same.
    const XferFxnDisplay* last = object->m_pRoot->m_pThisModel->Curves().rbegin()->second;
    EXPECT_EQ(last->description, "Spk2 Losk_LF1");
    EXPECT_EQ(static_cast<const XF_Formula*>(last)->Formula, "#1:1:1:9:1:3:2 * #1:1:1:10 * #1:1:1:11 * #1:1:1:12");
}

TEST(GllExport, TheFirstCurveNamingALineDecides)
{
    struct Case {
        std::initializer_list<const char*> descriptions;
        const char* line;
    };
    // Within one description LOSK goes before YUB; between curves the earlier one wins, so "YUB 2"
    // beats a later "LOSK". Lower case matches nothing, and without a match the export returns
    // false and leaves no file.
    const Case cases[] = {{{"Main LOSK YUB"}, "Losk"}, {{"x", "YUB 2", "LOSK"}, "Mirt"}, {{"DTHP left", "LOSK"}, "QK5"},
        {{"losk", "yub"}, ""}, {{}, ""}};
    for (const Case& c : cases) {
        const auto object = ArrayModel(c.descriptions, 0);
        QTemporaryDir folder;
        const QString path = folder.filePath("Line.xglc");
        EXPECT_EQ(ExportXglc(*object, path.toStdString()), *c.line != '\0');
        if (*c.line == '\0') {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        // Without speaker groups the header stands alone.
        const QString text = Text(path);
        EXPECT_TRUE(text.contains(QString("\"Used System\", \"%1\", \"key%1\"").arg(c.line))) << c.line;
        EXPECT_TRUE(text.endsWith("\t\"Elements\", 0\r\n")) << c.line;
        EXPECT_EQ(FormulaCurves(*object), 0);
    }
}

TEST(GllExport, FailuresAreReported)
{
    QTemporaryDir folder;
    // This object was given no root, which the export has to report instead of following the
    // pointer.
    CGLObject empty;
    EXPECT_FALSE(ExportXglc(empty, folder.filePath("Empty.xglc").toStdString()));

    const auto object = ArrayModel({"LOSK"}, 1);
    // The extension is compared with case, so XGLC is refused just like txt. Both are turned down
    // before a formula curve is added or a file is created.
    EXPECT_FALSE(ExportXglc(*object, folder.filePath("Main.XGLC").toStdString()));
    EXPECT_FALSE(ExportXglc(*object, folder.filePath("Main.txt").toStdString()));
    EXPECT_EQ(FormulaCurves(*object), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(ExportXglc(*object, folder.filePath("missing/Main.xglc").toStdString()));
}

TEST(GllExport, FirSamplesAreScaledToTheirPeak)
{
    const SweepDef sweep(10.0, 30000.0, 12.0);
    // Both start at 1 so that values the function failed to set would show.
    double gain = 1.0;
    double delay = 1.0;
    // The magnitude of 0.3 - 0.4i is 0.5, which is -6.0206 dB; dividing by it gives the 0.60 and
    // -0.80 of the sample lines. The delay of 0.0015 s comes out as 1.5 ms.
    const std::string text = GllFirSamples(XferFxn(XferFxn(ecomplex(0.3, -0.4), 0.0015), sweep), gain, delay);
    EXPECT_NEAR(gain, -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ(delay, 1.5);
    const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
    // Three header lines, then samples from 20 to 24000 Hz in steps of 20 Hz: 24000 / 20 = 1200.
    // The grid is independent of the sweep passed in, which runs from 10 to 30000 Hz.
    ASSERT_EQ(lines.size(), 3 + 1200);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QString(9, '\t')) && line[9] != '\t') << line.toStdString();
    EXPECT_EQ(lines[0], QString(9, '\t') + "\"Frequency Samples\", 1200");
    EXPECT_EQ(lines[1], QString(9, '\t') + "\"Time Samples\", 16384");
    EXPECT_EQ(lines[2], QString(9, '\t') + "\"Sample Rate\", 48000.00");
    EXPECT_EQ(lines[3], QString(9, '\t') + "\"Sample\", 20, 0.60, -0.80");
    EXPECT_EQ(lines.back(), QString(9, '\t') + "\"Sample\", 24000, 0.60, -0.80");

    const std::string block = GllOverrideFilterBlock("Losk_HF1", gain, delay);
    const std::string nineTabs(9, '\t');
    EXPECT_NE(block.find("\n" + nineTabs + "\"Gain\", -6.0206\n" + nineTabs + "\"Delay\", 1.5\n"), std::string::npos);

    // Silence has no peak to scale by.
    const std::string silent = GllFirSamples(XferFxn(sweep), gain, delay);
    EXPECT_EQ(gain, 0.0);
    EXPECT_EQ(silent.find("nan"), std::string::npos);
    EXPECT_NE(silent.find("\"Sample\", 24000, 0.00, 0.00\n"), std::string::npos);
}

TEST(GllExport, ElementBlockNamesTheSettingAfterTheFile)
{
    struct Case {
        const char* path;
        const char* setting;
    };
    // Both kinds of slash end the folder part, whatever the platform. "a.gl" is shorter than the
    // extension ".xglc" itself and has to be kept whole.
    const Case cases[] = {{"C:\\Proj\\Main.xglc", "Main"}, {"/home/u/Array A.xglc", "Array A"}, {"a.gl", "a.gl"}};
    for (const Case& c : cases) {
        const std::string block = GllElementBlock("Losk", 11, c.path);
        EXPECT_NE(block.find(std::string("\t\t\t\t\t\t\"Override Setting\", \"") + c.setting + "\"\n"),
            std::string::npos)
            << c.path;
    }
    // The second argument is the number of cabinets: QK5 has 36 names for one, Mirt 18 for each of
    // two. An unknown line gives an empty list, not an error.
    EXPECT_EQ(GllElementNames("QK5", 1).size(), 36u);
    EXPECT_EQ(GllElementNames("Mirt", 2).size(), 36u);
    EXPECT_EQ(GllElementNames("QK5", 1).back(), "Spk0 DTHP_LF6");
    EXPECT_TRUE(GllElementNames("Other", 3).empty());
}
