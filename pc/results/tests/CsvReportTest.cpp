/*
 * Checks the CSV export of line arrays, from the quoting of one field up to whole files, and the
 * module texts that the CSV and the PDF page share. The whole-file tests write through the
 * fixture's temporary folder, read the bytes back and split them with a small parser, so that
 * expected rows can be compared field by field. Products with chosen idents are installed first
 * where the texts depend on the product.
 */
#include "results/tests/ReportFixture.h"

#include "definitions/AcousticData.h"
#include "model/ArrayReportRows.h"

namespace zok::testing {
namespace {

// The UTF-8 mark is three bytes long, which is why the tests below skip it with mid(3).
const QByteArray byteOrderMark("\xEF\xBB\xBF");

// The fields of one CSV row, quotes undone.
QStringList csvFields(const QString& row)
{
    // Takes a row without its line break. The row "say ""hi""",x gives the fields say "hi" and x:
    // the outer quotes switch the quoted state and vanish, and a doubled quote inside them yields
    // one.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < row.size(); ++i) {
        const QChar c = row.at(i);
        // The doubled quote has to be tested before the single one, or its first half would end
        // the quoted part and a later comma would split the field.
        if (quoted && c == QLatin1Char('"') && i + 1 < row.size() && row.at(i + 1) == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it. It is added even when empty, so an empty row comes
    // back as one empty field.
    fields << field;
    return fields;
}

class CsvReport : public ReportFixture
{
protected:
    QByteArray written(const std::vector<AbstractLineArray*>& arrays)
    {
        // Returns the bytes that writeArraysCsv puts into a fresh file. A failure returns a text
        // without the byte order mark, so that it cannot pass for an empty export.
        QFile file(temporaryFile("list.csv"));
        file.remove();
        if (!file.open(QIODevice::WriteOnly) || !writeArraysCsv(arrays, file))
            return "<not written>";
        // This relies on writeArraysCsv having closed the file: QFile refuses to open while it is
        // still open, and nothing could be read back.
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    static void addProduct(const char* ident, bool subwoofer)
    {
        // The ident serves as product name and as joint name, and the one mode, Standard, is what
        // a product shows when its profile setting is not used.
        ZokDefinitionFile p = product(ident, 30.0);
        makeSpeaker(p, subwoofer);
        addModes(p, {"Standard"});
        p.hangModes.append(hangMode("Flown", false, 0));
        connect(p, {joint(ident, 0, 0.0, "R", "F", 1000.0)});
        install(p);
    }
};

TEST_F(CsvReport, EachEntryGivesItsNameAndOneRowPerItemThenAnEmptyLine)
{
    Model model;
    // The comma in the name forces quoting in the very first row, which is checked in its raw form
    // further down.
    model.addArray(newArray("Left, main", {"FLYBAR", "MOD", "MOD"}));
    auto* group = new LineArrayGroup();
    for (float y : {0.0f, 2000.0f}) {
        LineArray* column = newArray("Column", {"FLYBAR", "MOD"});
        column->setHangPoint({0.0f, y, 8000.0f});
        ASSERT_TRUE(group->addColumn(column));
    }
    group->setName("Cluster");
    model.addArray(group);

    const QByteArray bytes = written(model.arrays());
    ASSERT_TRUE(bytes.startsWith(byteOrderMark));
    // The mark must appear once; a text stream that adds its own would write it twice.
    ASSERT_FALSE(bytes.mid(3).startsWith(byteOrderMark));
    const QString text = QString::fromUtf8(bytes.mid(3));
    ASSERT_TRUE(text.endsWith(QLatin1String("\r\n\r\n")));
    QStringList rows = text.split(QStringLiteral("\r\n"));
    // The text ends in two line breaks, so the split leaves two empty strings at the end. One
    // goes; the other is the empty line that closes the last entry.
    rows.removeLast();
    for (const QString& row : rows)
        EXPECT_FALSE(row.contains(QLatin1Char('\r')) || row.contains(QLatin1Char('\n')));

    // Each entry: its name, one row per item, then the empty line the file adds. The
    // group's rows are its columns' rows; the columns have no entry of their own.
    std::vector<QStringList> expected;
    // The expected rows come from the model's own getters, so this comparison checks order, layout
    // and quoting. The literal checks at the end of the test pin a few actual values.
    const auto addArray = [&expected](const LineArray& array) {
        expected.push_back({QString::fromStdString(array.name())});
        const std::vector<LineArrayItem*> items = array.getItems(false);
        for (size_t i = 0; i < items.size(); ++i) {
            const ModuleReportTexts texts = moduleReportTexts(*items[i]);
            expected.push_back({array.itemLabelAt(int(i)), items[i]->productDisplayName(), texts.splay,
                                items[i]->rearText(), items[i]->frontText(), texts.operatingMode,
                                texts.switchSetting});
        }
    };
    addArray(*static_cast<const LineArray*>(model.arrays()[0]));
    expected.push_back({QString()});
    // The group's own name, Cluster, is expected nowhere; each column contributes its name and
    // items, and a single empty line follows them all.
    for (const LineArray* column : group->columns())
        addArray(*column);
    expected.push_back({QString()});
    // The sizes must match before the loop, which indexes both lists together.
    ASSERT_EQ(size_t(rows.size()), expected.size()) << text.toStdString();
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(csvFields(rows[i]), expected[size_t(i)]) << rows[i].toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("\"Left, main\""));
    // Row 0 is the name and row 1 the flybar, so row 2 is the first cabinet.
    EXPECT_EQ(csvFields(rows[2]).value(1), QStringLiteral("MOD"));
    EXPECT_EQ(csvFields(rows[2]).value(3), QStringLiteral("R"));
    EXPECT_EQ(csvFields(rows[2]).value(5), QStringLiteral("Standard"));
}

TEST_F(CsvReport, NoArraysGiveTheByteOrderMarkAlone)
{
    EXPECT_EQ(written({}), byteOrderMark);
    // An empty project path gives the file name Untitled.csv, and an export without arrays still
    // succeeds.
    ASSERT_TRUE(createArraysCsv(Model(), QString()));
    QFile file(temporaryFile("Untitled.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), byteOrderMark);
    // The recorder must hold both files, one entry each, in the order they were written.
    EXPECT_EQ(recorder->paths(), QStringList({temporaryFile("list.csv"), temporaryFile("Untitled.csv")}));
}

TEST_F(CsvReport, FieldsWithCommasQuotesOrLineBreaksAreQuoted)
{
    // Each pair is the raw text and the field as written. An empty text stays empty without
    // quotes, an inner quote is doubled, and a decimal comma counts as a separator like any other
    // comma.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"2,5m", "\"2,5m\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST_F(CsvReport, ModuleTextsFollowTheProductLine)
{
    // Three idents cover the three behaviours: PLAIN shows its mode and ignores the profile,
    // DMV340L shows the profile, and DMVS18 also replaces the switch setting with its cardioid
    // setting.
    addProduct("PLAIN", false);
    addProduct("DMV340L", false);
    addProduct("DMVS18", true);
    struct Case
    {
        // The first four members are the product and the settings applied to it; the last two are
        // the texts expected from them.
        const char* product;
        const char* profile;
        const char* cardioid;
        const char* switchSetting;
        const char* mode;
        const char* shownSwitch;
    };
    // In the DMVS18 rows a ratio found in the cardioid text becomes "Rear" plus that ratio, even
    // where the text does not mention the rear, as in "Cardioid 2:1". Without a ratio, "Front" is
    // shown unchanged.
    const Case cases[] = {
        {"PLAIN", "P1", "", "Wide", "Standard", "Wide"},
        {"DMV340L", "P1", "", "A", "P1", "A"},
        {"DMVS18", "Sub", "Cardioid Rear (1:1 Ratio)", "Std", "Sub", "Rear 1:1"},
        {"DMVS18", "Sub", "Cardioid 2:1", "Std", "Sub", "Rear 2:1"},
        // The tests are case-sensitive and the first ratio wins.
        {"DMVS18", "Sub", "rear 1:1 or 2:1", "Std", "Sub", "Rear 1:1"},
        {"DMVS18", "Sub", "Front", "Std", "Sub", "Front"},
    };
    for (const Case& c : cases) {
        // No model takes this array over, so the test has to delete it.
        std::unique_ptr<LineArray> array(newArray("A", {c.product}));
        Speaker* speaker = array->firstItem()->speaker();
        ASSERT_NE(speaker, nullptr) << c.product;
        speaker->setSetting(Speaker::profileType, QLatin1String(c.profile));
        speaker->setSetting(Speaker::cardioidType, QLatin1String(c.cardioid));
        speaker->setSetting(Speaker::switchType, QLatin1String(c.switchSetting));
        const ModuleReportTexts texts = moduleReportTexts(*array->firstItem());
        EXPECT_EQ(texts.operatingMode, QLatin1String(c.mode)) << c.product << " " << c.cardioid;
        EXPECT_EQ(texts.switchSetting, QLatin1String(c.shownSwitch)) << c.product << " " << c.cardioid;
    }

    // An item without a speaker lists neither.
    std::unique_ptr<LineArray> frame(newArray("F", {"FLYBAR"}));
    const ModuleReportTexts none = moduleReportTexts(*frame->firstItem());
    EXPECT_TRUE(none.operatingMode.isEmpty() && none.switchSetting.isEmpty());
}

TEST_F(CsvReport, TheLineArrayPageListsTheSameModuleTexts)
{
    addProduct("DMVS18", true);
    std::unique_ptr<LineArray> array(newArray("Subs", {"DMVS18", "DMVS18"}));
    // Only the second cabinet is changed, so each text searched for below can come from that row
    // alone.
    array->itemAt(1)->speaker()->setSetting(Speaker::cardioidType, QStringLiteral("Cardioid Rear (1:1 Ratio)"));
    array->itemAt(1)->speaker()->setSetting(Speaker::profileType, QStringLiteral("Sub profile"));
    const PdfFile pdf = printedReport(*array);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PdfTextRun* ratio = pdf.pages.front().firstText("Rear 1:1");
    ASSERT_NE(ratio, nullptr);
    // Both columns are measured from the same middle, 841.89 / 2 = 420.945, which puts the ratio
    // at 770.945 and the profile at 630.945.
    EXPECT_NEAR(ratio->user.x(), 841.89 / 2.0 + 350.0, 1e-3);
    const PdfTextRun* profile = pdf.pages.front().firstText("Sub profile");
    ASSERT_NE(profile, nullptr);
    EXPECT_NEAR(profile->user.x(), 841.89 / 2.0 + 210.0, 1e-3);
}

} // namespace
} // namespace zok::testing
