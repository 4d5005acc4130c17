#pragma once

#include "definitions/OperatingMode.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Speaker.h"
#include "model/tests/RiggingFixture.h"
#include "results/ArrayReports.h"
#include "results/PdfDocument.h"
#include "results/Printer.h"
#include "results/tests/PdfContentReader.h"
#include "win/ShellExecute.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <cmath>
#include <memory>

namespace zok::testing {

// Reports written into a temporary folder of their own (the process's TMPDIR while
// a test runs), opened by a recorder, from a small hand-made catalogue:
// - "FLYBAR", a rigging frame 1200 x 800 x 100 mm hung from one of three holes along
//   x ("1", "2", "3"), with two load points; below it "MOD" at a splay of 0;
// - "MOD", a 40 kg loudspeaker module 1000 mm deep and 350 mm tall with the operating
//   modes "Standard" and "Long Throw"; below another "MOD" at 0, 2 or 5 degrees, the
//   joints marked "R" at the rear and "F" at the front (the 5 degree one "-" and "-");
// - "CGBAR", a frame hung at its centre of gravity; "MOD" below it;
// - "STACK", a ground-stacked base; "MOD" stacks on it and on itself.
class ReportFixture : public RiggingFixture
{
protected:
    static constexpr double degree = M_PI / 180.0;
    static constexpr ViewProjection sideView{1, 0.0f, 0.0f, 0.0f};
    static constexpr ViewProjection planView{0, 0.0f, 0.0f, 0.0f};

    void SetUp() override
    {
        RiggingFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        hadTemporaryFolder = qEnvironmentVariableIsSet("TMPDIR");
        previousTemporaryFolder = qgetenv("TMPDIR");
        useTemporaryFolder(folder.path());
        recorder = std::make_unique<win::ShellOpenRecorder>();
        addCatalogue();
    }

    void TearDown() override
    {
        recorder.reset();
        if (hadTemporaryFolder)
            qputenv("TMPDIR", previousTemporaryFolder);
        else
            qunsetenv("TMPDIR");
        RiggingFixture::TearDown();
    }

    static void useTemporaryFolder(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }

    QString temporaryFile(const QString& name) const { return QDir(folder.path()).filePath(name); }

    static ConnectionItem joint(const QString& ident, int index, double angle, const QString& rear,
                                const QString& front, double drop)
    {
        ConnectionItem entry = below(ident, index, 0.0, angle, -M_PI / 2, drop, front);
        entry.rear_text = rear;
        return entry;
    }

    static void addModes(ZokDefinitionFile& p, std::initializer_list<const char*> modes)
    {
        for (const char* name : modes) {
            OperatingMode mode;
            mode.name = QLatin1String(name);
            p.acousticData->operatingModes.append(mode);
        }
    }

    void addCatalogue()
    {
        ZokDefinitionFile flybar = product("FLYBAR", 20.0, {-600.0f, 600.0f, -400.0f, 400.0f, -100.0f, 0.0f});
        flybar.hangModes.append(hangMode("Flown", false, 1,
                                         {hole("1", -200, 0, 0, 500), hole("2", 0, 0, 0, 500), hole("3", 200, 0, 0, 500)}));
        connect(flybar, {joint("MOD", 0, 0.0, "R", "F", 100.0)});
        addStresses(flybar, {stress(-500, 0, 0, 1000), stress(500, 0, 0, 1000)});
        install(flybar);

        ZokDefinitionFile module = product("MOD", 40.0, {-500.0f, 500.0f, -600.0f, 600.0f, -350.0f, 0.0f});
        makeSpeaker(module, false);
        addModes(module, {"Standard", "Long Throw"});
        module.hangModes.append(hangMode("Flown", false, 0));
        module.hangModes.append(hangMode("Stacked", true, 0));
        connect(module, {joint("MOD", 0, 0.0, "R", "F", 350.0), joint("MOD", 2, 2.0 * degree, "R", "F", 350.0),
                         joint("MOD", 5, 5.0 * degree, "-", "-", 350.0)});
        install(module);

        ZokDefinitionFile cgBar = product("CGBAR", 10.0, {-600.0f, 600.0f, -400.0f, 400.0f, -100.0f, 0.0f});
        cgBar.hangModes.append(hangMode("CG HANG", false, 2, {hole("l", 0, 0.03f, 0), hole("r", 0, -0.03f, 0)}));
        connect(cgBar, {joint("MOD", 0, 0.0, "R", "F", 100.0)});
        install(cgBar);
    }

    // An array of the products, top first; the array takes the items over.
    static LineArray* newArray(const char* name, std::initializer_list<const char*> products)
    {
        auto* array = new LineArray();
        array->setName(name);
        for (const char* ident : products)
            EXPECT_TRUE(array->addItemForProduct(ident, -1, false, false)) << ident;
        return array;
    }

    // The report of the arrays as the report run writes it, read back; empty when
    // no file was written.
    PdfFile printedReport(const std::vector<AbstractLineArray*>& arrays)
    {
        PdfDocument document;
        printArrays(document, arrays);
        QFile file(temporaryFile(QStringLiteral("printed.pdf")));
        file.remove();
        if (!file.open(QIODevice::WriteOnly) || !Printer::saveAndOpen(document, file))
            return PdfFile();
        return readPdf(file.fileName());
    }

    PdfFile printedReport(AbstractLineArray& array) { return printedReport({&array}); }

    // The largest magnitude of the numbers a content stream holds.
    static double largestNumber(const QByteArray& content)
    {
        double largest = 0.0;
        const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
        QRegularExpressionMatchIterator it = number.globalMatch(QString::fromLatin1(content));
        while (it.hasNext())
            largest = std::max(largest, std::fabs(it.next().captured().toDouble()));
        return largest;
    }

    QTemporaryDir folder;
    std::unique_ptr<win::ShellOpenRecorder> recorder;

private:
    bool hadTemporaryFolder = false;
    QByteArray previousTemporaryFolder;
};

} // namespace zok::testing
