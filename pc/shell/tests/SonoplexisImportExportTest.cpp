#include "shell/tests/DocumentWindowFixture.h"

#include "acoustics/calc/EASEExportTask.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/tests/CalcFixtures.h"
#include "core/SelectionManager.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/tests/PackageFixture.h"
#include "designview/ImportDrawingDialog.h"
#include "gui/SonoplexisStatusBar.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Processors.h"
#include "model/tests/CoverageProducts.h"
#include "shell/FilterSettingsExport.h"
#include "testing/TestSupport.h"
#include "win/ShellExecute.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QPointer>
#include <QTest>

namespace zok::testing {
namespace {

const char* const snapshotParameters = "<r><Device type=\"speaker\"><Segment name=\"snapshot\"><Param name=\"mute\"/>"
                                       "<Param name=\"gain\"/><Param name=\"delay\"/></Segment></Device></r>";

// "FILTERED", a loudspeaker whose snapshot parameters are mute (1), gain (2) and delay (3).
void addFilteredProduct()
{
    ZokDefinitionFile product =
        CoverageProducts::box(QStringLiteral("Filtered"), {"Filtered"}, false, 0.8, {CoverageProducts::hangMode("hang")});
    product.networkData = std::make_unique<NetworkData>();
    product.networkData->param_file = QStringLiteral("params.xml");
    ASSERT_TRUE(product.networkData->loudspeakerParameters.read(QLatin1String(snapshotParameters)));
    DefinitionLibrary::instance()->addDefinition(product);
}

LineArray* filteredArray(Model& model, const char* name, int modules)
{
    auto* array = new LineArray();
    array->setName(name);
    model.addArray(array);
    for (int i = 0; i < modules; ++i)
        array->addItemForProduct(QStringLiteral("Filtered"), i, false, false);
    return array;
}

void bind(LineArray* array, int module, const NetworkDanteDevice::ParamMap& values, const char* device = "Cab 1")
{
    NetworkDanteDevice* binding = array->items().at(std::size_t(module))->networkDevice();
    ASSERT_TRUE(binding);
    binding->setDevice(std::string("id-") + device, device);
    binding->setFilterSettings(values);
}

NetworkDanteDevice::ParamMap values(std::initializer_list<std::pair<int, Param>> entries)
{
    NetworkDanteDevice::ParamMap map;
    for (const auto& entry : entries)
        map.insert(entry.first, entry.second);
    return map;
}

TEST(FilterSettingsText, ValuesAndPathsAreWrittenAsTheFileHasThem)
{
    struct Case
    {
        ParamValue value;
        const char* text;
    };
    const Case cases[] = {{ParamValue::fromFloat(1.5f), "1.5"},          {ParamValue::fromFloat(-3.0f), "-3"},
                          {ParamValue::fromFloat(0.000123f), "0.000123"}, {ParamValue::fromFloat(1234567.0f), "1.23457e+06"},
                          {ParamValue::fromBool(true), "1"},             {ParamValue::fromBool(false), "0"},
                          {ParamValue::fromInt(7), "7"},                 {ParamValue::fromInt(0xFFFFFFFFu), "4294967295"}};
    for (const Case& c : cases)
        EXPECT_EQ(filterValueText(c.value), QLatin1String(c.text));
    EXPECT_EQ(filterSettingsPath("/out/show"), "/out/show.txt");
    EXPECT_EQ(filterSettingsPath("/out/show.TXT"), "/out/show.TXT");
    EXPECT_EQ(filterSettingsPath("/out/show.txt"), "/out/show.txt");
    EXPECT_EQ(filterSettingsPath("/out/show.text"), "/out/show.text.txt");
}

class FilterSettingsExport : public DocumentWindow
{
protected:
    void SetUp() override
    {
        DocumentWindow::SetUp();
        CoverageProducts::addAll();
        addFilteredProduct();
    }
    void exportTo(const QString& chosen)
    {
        prompts.answers << chosen;
        window->fileExportFilterSettings();
    }
};

TEST_F(FilterSettingsExport, BoundModulesWithValuesGiveABlockEach)
{
    Model& model = *window->currentModel();
    LineArray* array = filteredArray(model, "Array", 3);
    bind(array, 0, values({{2, Param(1.5f, 0.0f, -10.0f, 10.0f)}, {9, Param(7u, 0u, 0u, 0u)}, {1, Param(true, false, false, true)}}));
    bind(array, 2, values({{3, Param(0.000123f, 0.0f, 0.0f, 0.0f)}}), "Cab 3");
    // Bound without values, and values without a binding, give nothing.
    array->items().at(1)->networkDevice()->setFilterSettings(values({{2, Param(-3.0f, 0.0f, 0.0f, 0.0f)}}));
    auto* group = new LineArrayGroup();
    group->setName("Flown");
    model.addArray(group);
    auto* column = new LineArray(group);
    column->setName("Line\r\nPRODUCT X");
    ASSERT_TRUE(group->addColumn(column));
    column->addItemForProduct(QStringLiteral("Filtered"), 0, false, false);
    bind(column, 0, values({{2, Param(-3.0f, 0.0f, -10.0f, 10.0f)}}), "Cab 5");

    exportTo(path("filters"));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].caption, "Export Filter Settings");
    EXPECT_EQ(prompts.asked[0].filter, "Zok Files (*.txt)");
    EXPECT_EQ(bytesOf(path("filters.txt")),
              "PRODUCT FILTERED\r\nSPEAKER :Array:Filtered:0\r\n"
              "ePID_SNAPSHOT_MUTE 1\r\nePID_SNAPSHOT_GAIN 1.5\r\n 7\r\n"
              "PRODUCT FILTERED\r\nSPEAKER :Array:Filtered:2\r\nePID_SNAPSHOT_DELAY 0.000123\r\n"
              "PRODUCT FILTERED\r\nSPEAKER Flown:Line  PRODUCT X:Filtered:0\r\nePID_SNAPSHOT_GAIN -3\r\n");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"filters.txt"});
}

TEST_F(FilterSettingsExport, WithoutValuesNoFileIsWritten)
{
    LineArray* array = filteredArray(*window->currentModel(), "Array", 2);
    bind(array, 0, {});
    exportTo(path("filters.txt"));
    exportTo(QString());
    EXPECT_EQ(prompts.asked.size(), 2);
    EXPECT_TRUE(entriesOf(folder.path()).isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

class ImportWindow : public DocumentWindow
{
protected:
    QString userFile(const QString& name) const
    {
        return QDir(QString::fromStdString(settingsDirectory().getFullPathName().toStdString())).filePath(name);
    }
    void TearDown() override
    {
        for (const char* name : {"hall.zokvenue", "club.zokvenue", "IMPORTED.zokdf"})
            QFile::remove(userFile(QLatin1String(name)));
        DocumentWindow::TearDown();
    }
};

TEST_F(ImportWindow, ADocumentWithAnArrayIsClearedOnlyWhenTheUserSaysSo)
{
    addArrayOf(*window->currentModel(), "Main", "SYNTH");
    boxes.answers << QMessageBox::No;
    window->fileImport();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Import File");
    EXPECT_EQ(boxes.shown[0].text,
              "The project must be empty in order to import a new ZOKDF file.\n\nDo you want to clear the project?");
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(window->currentModel()->arrays().size(), 1u);
    EXPECT_TRUE(prompts.asked.isEmpty());

    // Yes, and then Cancel at "Save changes?", keeps the document too.
    boxes.answers << QMessageBox::Yes << QMessageBox::Cancel;
    window->fileImport();
    EXPECT_EQ(boxes.titles(), (QStringList{"Import File", "Import File", "Zok Sonoplexis"}));
    EXPECT_EQ(window->currentModel()->arrays().size(), 1u);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(ImportWindow, PresetsAreCopiedUnderTheirOwnNamesAndTheDefinitionsStay)
{
    const QString hall = write("hall.zokvenue", "<venue/>");
    const QString club = write("club.zokvenue", "<venue temperature=\"18\"/>");
    QFile::remove(userFile("hall.zokvenue"));
    QFile(userFile("club.zokvenue")).open(QIODevice::WriteOnly);
    SyntheticProducts::instance();
    prompts.answers << hall + "\n" + club;
    window->fileImport();
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].kind, FileDialogRequest::OpenMany);
    EXPECT_EQ(prompts.asked[0].filter, "Zok Files (*.zokdf *.zokvenue *.zokarray)");
    EXPECT_EQ(prompts.asked[0].folder, QDir(home.path()).filePath("Documents"));
    EXPECT_EQ(bytesOf(userFile("hall.zokvenue")), "<venue/>");
    EXPECT_EQ(bytesOf(userFile("club.zokvenue")), "<venue temperature=\"18\"/>");
    EXPECT_EQ(setting("importDir"), folder.path());
    EXPECT_TRUE(DefinitionLibrary::instance()->findByIdent("SYNTH"));

    // The next import starts where the last one took its files from.
    window->fileImport();
    EXPECT_EQ(prompts.asked.last().folder, folder.path());
}

TEST_F(ImportWindow, ADefinitionPackageReloadsTheLibrary)
{
    SyntheticProducts::instance();
    DefinitionLibrary& library = *DefinitionLibrary::instance();
    const DefinitionLibrary::DefinitionMap before = library.definitions();
    const QString xml = definitionXml(QStringLiteral("<ident>IMPORTED</ident>") + boxGeometry());
    const QString package = path("IMPORTED.zokdf");
    zipkit::testing::writeFile(package.toStdString(), zipkit::testing::buildZip({{"definition.xml", xml.toStdString()}}));
    prompts.answers << package;
    window->fileImport();
    EXPECT_TRUE(library.isLoaded());
    EXPECT_TRUE(library.findByIdent("IMPORTED"));
    // What lives only in memory is gone with the reload.
    EXPECT_FALSE(library.findByIdent("SYNTH"));
    for (const auto& [ident, definition] : before)
        library.addDefinition(*definition);
}

class ExportWindow : public DocumentWindow
{
protected:
    void SetUp() override
    {
        DocumentWindow::SetUp();
        CoverageProducts::addAll();
        EASEExportTask::setFileChooser([this](QWidget*, const QString& caption, const QString&, const QString& filter) {
            easePrompts << caption + " | " + filter;
            return QString();
        });
    }
    void TearDown() override
    {
        EASEExportTask::setFileChooser(nullptr);
        SelectionManager::instance()->select(nullptr, false);
        DocumentWindow::TearDown();
    }
    LineArray* selectedArrayOf(const char* product)
    {
        LineArray* array = addArrayOf(*window->currentModel(), "Main", product);
        SelectionManager::instance()->select(array, false);
        return array;
    }
    QStringList easePrompts;
};

TEST_F(ExportWindow, XglcOfAnArrayWithASubwooferOnlyWarns)
{
    selectedArrayOf("STEERSUB");
    window->fileExportEaseXglc();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "WARNING: EASE xglc export");
    EXPECT_EQ(boxes.shown[0].text, "EASE xglc export is only available\nfor QK5, Losk, and Mirt arrays.");
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(easePrompts.isEmpty());
}

TEST_F(ExportWindow, EaseExportsNeedExactlyOneSelectedArray)
{
    addArrayOf(*window->currentModel(), "Other", "STEER");
    window->fileExportEASE();
    window->fileExportEaseXglc();
    EXPECT_TRUE(easePrompts.isEmpty());

    selectedArrayOf("STEER");
    window->fileExportEASE();
    window->fileExportEaseXglc();
    EXPECT_EQ(easePrompts.size(), 2);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.titles().join(", ").toStdString();
}

TEST_F(ExportWindow, TheEngineModelGoesToAPortableFileWithoutASuffix)
{
    addArrayOf(*window->currentModel(), "Main", "SYNTH");
    const SplCalcThread* thread = window->splCalcManager()->currentCalcThread();
    ASSERT_TRUE(runEventLoopUntil([thread] { return thread->modelBuilt.load(); }, 30000));
    prompts.answers << path("model") << path("engine.glo") << QString();
    window->fileExportGLO();
    window->fileExportGLO();
    window->fileExportGLO();
    ASSERT_EQ(prompts.asked.size(), 3);
    EXPECT_EQ(prompts.asked[0].caption, "Export GLO");
    EXPECT_EQ(prompts.asked[0].filter, "Zok Files (*.glo);;Zok Files (*.pglo)");
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{"engine.glo", "model.pglo"}));
}

// A processor that writes one settings file where it is asked to.
class ExportingProcessor : public TestProcessor
{
public:
    using TestProcessor::TestProcessor;
    void exportSettings(const QString& folder) override
    {
        QFile file(folder + QStringLiteral("amp.txt"));
        file.open(QIODevice::WriteOnly);
        folders << folder;
    }
    QStringList folders;
};

TEST_F(ExportWindow, ProcessorSettingsLandInTheirOwnFolder)
{
    auto* processor = new ExportingProcessor(nullptr);
    window->currentModel()->addProcessor(processor);
    prompts.answers << folder.path() << path("KV_Settings/") << QString();
    window->fileExportKVSettings();
    window->fileExportKVSettings();
    window->fileExportKVSettings();
    ASSERT_EQ(prompts.asked.size(), 3);
    EXPECT_EQ(prompts.asked[0].kind, FileDialogRequest::Folder);
    EXPECT_EQ(prompts.asked[0].caption, "Export KV Setting Files");
    EXPECT_EQ(processor->folders, (QStringList{path("KV_Settings/"), path("KV_Settings/")}));
    EXPECT_EQ(entriesOf(path("KV_Settings")), QStringList{"amp.txt"});
}

TEST_F(ExportWindow, TheReportOfAnUntitledDocumentIsNamedSoInTheTemporaryFolder)
{
    QTemporaryDir temporary;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QDir place(temporary.path());
    {
        win::ShellOpenRecorder opened;
        window->fileCreatePDF();
        window->fileCreatePDF();
        EXPECT_EQ(opened.paths(), (QStringList{place.filePath("Untitled.pdf"), place.filePath("Untitled(2).pdf")}));
        EXPECT_EQ(window->sonoplexisStatusBar()->currentMessage(),
                  "Report written to " + place.filePath("Untitled(2).pdf"));
    }

    // A saved project's report keeps the whole file name; with no application to
    // show it, the status bar says where it is.
    saveAs(path("demo"));
    win::setShellOpenHandler([](const QString&) { return false; });
    window->fileCreatePDF();
    EXPECT_TRUE(QFileInfo::exists(place.filePath("demo.zoksonoplexis.pdf")));
    EXPECT_EQ(window->sonoplexisStatusBar()->currentMessage(),
              "No application opened the report; it was written to " + place.filePath("demo.zoksonoplexis.pdf"));
    window->fileCreateCSV();
    EXPECT_EQ(window->sonoplexisStatusBar()->currentMessage(),
              "No application opened the report; it was written to " + place.filePath("demo.csv"));
    win::setShellOpenHandler(nullptr);
    EXPECT_TRUE(boxes.shown.isEmpty());

    // A temporary folder that takes no files gets no report, and that is said.
    qputenv("TMPDIR", QFile::encodeName(path("demo.zoksonoplexis")));
    window->fileCreatePDF();
    qputenv("TMPDIR", previous);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Create PDF");
    EXPECT_EQ(boxes.shown[0].text, "The PDF file could not be written to the temporary folder.");
}

TEST_F(ExportWindow, TheDrawingImportOpensForTheVenueAndGoesWithTheDocument)
{
    window->fileImportDrawing();
    QApplication::processEvents();
    auto* dialog = window->findChild<ImportDrawingDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QPointer<ImportDrawingDialog> watched(dialog);
    window->fileNew();
    ASSERT_TRUE(runEventLoopUntil([&watched] { return watched.isNull(); }, 2000));
}

} // namespace
} // namespace zok::testing
