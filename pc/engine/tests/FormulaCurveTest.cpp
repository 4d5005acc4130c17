#include "PortableFile.h"

#include "engine/EngineDialogs.h"
#include "engine/Formula.h"
#include "engine/Model.h"
#include "engine/PortableForms.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

// A model with two measured curves, 1 and 2, and the formula curves of a test.
class FormulaModel : public ::testing::Test
{
protected:
    FormulaModel()
        : model(20.0, 50.0, 101325.0, SweepDef())
    {
        // The order matters: formulas refer to these curves as #1, with the value 2, and #2, with
        // the value 3.
        first = Measured(2.0);
        second = Measured(3.0);
    }

    XferFxnDisplay* Measured(double value)
    {
        // Builds a flat response by spreading one constant over the default sweep. The curve is
        // handed to the model, and the test keeps a plain pointer to it.
        auto* curve = new XferFxnDisplay(XferFxn(XferFxn(value, 0.0), SweepDef()));
        model.AddCurve(curve);
        return curve;
    }

    // Adds the curve before setting the text, because SetFormula already looks up the references
    // in the model. Each call takes another curve number, so a test that names its own formulas by
    // number depends on the order of its calls.
    XF_Formula* Formula(const std::string& text)
    {
        auto* curve = new XF_Formula;
        model.AddCurve(curve);
        curve->SetFormula(text);
        return curve;
    }

    // The value at 1 kHz of the formula evaluated, with its code.
    ecomplex Value(const std::string& text, int* code = nullptr)
    {
        // Creates a new formula curve for each call and forces its evaluation. The value is
        // returned even when evaluation failed, so tests that care ask for the code too.
        XF_Formula* f = Formula(text);
        f->Update(true);
        if (code)
            *code = f->m_nErrorState;
        return f->m_XferFxn.ValueAt(1000.0, true);
    }

    int Code(const std::string& text)
    {
        int code = -1;
        Value(text, &code);
        return code;
    }

    XF_Model model;
    // Plain pointers to curves 1 and 2 in the model; they are valid only as long as those curves
    // stay there.
    XferFxnDisplay* first;
    XferFxnDisplay* second;
};

namespace {

// Answers the formula dialog as told and keeps what it was shown.
class FormulaDialogs : public EngineDialogs
{
public:
    // The object serves as the engine's dialogs for as long as it lives. Its destructor installs
    // null and not an earlier object, so two of them must not overlap.
    FormulaDialogs() { EngineDialogs::Install(this); }
    ~FormulaDialogs() override { EngineDialogs::Install(nullptr); }

    int AskString(const QString&, QString&) override { return Cancel; }
    int ShowWarning(const QString& text) override
    {
        warnings << text;
        return Ok;
    }
    int AskFormula(const QString& title, FormulaEdit& edit) override
    {
        titles << title;
        // On any answer but Ok the edit is left as it came, as with a user who cancels.
        if (answer == Ok) {
            edit.formula = formula;
            edit.description = description;
        }
        return answer;
    }

    int answer = Ok;
    QString formula;
    QString description;
    QStringList titles;
    QStringList warnings;
};

}

TEST_F(FormulaModel, TokensIgnoreBlanksAndCase)
{
    XF_Formula* spaced = Formula("2 * ( #1 + #2 )");
    XF_Formula* tight = Formula("2*(#1+#2)");
    EXPECT_EQ(spaced->m_Tokens, tight->m_Tokens);
    // The seven tokens are 2, *, (, #1, +, #2 and ); a reference is a single token together with
    // its #.
    EXPECT_EQ(spaced->m_nTokenCount, 7);
    EXPECT_EQ(spaced->m_References, (std::vector<std::string>{"#1", "#2"}));
    EXPECT_EQ(Value("abs(#1)"), Value("ABS(#1)"));
    EXPECT_EQ(Value("abs(#1)"), ecomplex(2, 0));
}

TEST_F(FormulaModel, GrammarAndPrecedence)
{
    // Some rows pin down choices that are easy to upset. 2^3^2 groups from the right, 2^9 = 512
    // and not 8^2 = 64, and a sign binds tighter than a power, so -2^2 is (-2)^2 = 4. #1//#2 is
    // 2*3/(2+3) = 1.2. Text left over after a complete value does not make the formula fail: 1.2.3
    // gives 1.2 and #1 #2 gives 2. The last field opens to 1000,10,10000*#1, whose value is that
    // of its first part, 1000.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"#1//#2", 2.0 * 3.0 / 5.0},
        {"#1//#2//#1", 2.0 * 1.2 / 3.2},
        {"2^3^2", 512.0},
        {"-2^2", 4.0},
        {"-(2+3)", -5.0},
        {"-#1", -2.0},
        {"+#1", 2.0},
        {"1+2*3-4/2", 5.0},
        {"1.5E", 1.5},
        {"1.2.3", 1.2},
        {"1.5E-3*1000", 1.5},
        {"2MM", 2.0},
        {"#1 #2", 2.0},
        {"{1000}*#1", 2000.0},
        {"{1000,10,10000}*#1", 1000.0},
    };
    for (const auto& c : cases) {
        int code = -1;
        const ecomplex v = Value(c.text, &code);
        EXPECT_EQ(code, formulaGood) << c.text;
        EXPECT_NEAR(v.R, c.value, 1e-9) << c.text;
        EXPECT_NEAR(v.X, 0.0, 1e-9) << c.text;
    }
    XF_Formula* f = Formula("1.5E-3");
    // The minus sign belongs to the exponent here, so the number stays one token and is not split
    // into a subtraction.
    EXPECT_EQ(f->m_nTokenCount, 1);
    // An empty argument list counts as the argument 0.
    EXPECT_EQ(Value("ABS()"), Value("ABS(0)"));
}

TEST_F(FormulaModel, SignedNumbersBeforeUnits)
{
    XF_Formula* f = Formula("-1MS");
    f->Update(true);
    EXPECT_EQ(f->m_nErrorState, formulaGood);
    // A time unit turns the number into a delay: -1 ms is stored in t0, and the response itself
    // stays at 1.
    EXPECT_DOUBLE_EQ(f->m_XferFxn.t0, -0.001);
    EXPECT_EQ(f->m_XferFxn.At(0), ecomplex(1, 0));
    // A blank between the number and its unit changes nothing.
    XF_Formula* spaced = Formula("2 ms");
    spaced->Update(true);
    EXPECT_DOUBLE_EQ(spaced->m_XferFxn.t0, 0.002);
}

TEST_F(FormulaModel, ResultCodes)
{
    // Separates text that cannot be parsed, such as an unclosed bracket, from text that parses but
    // leaves an operator or function short of operands. The empty formula belongs to the second
    // group.
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"", formulaArgumentCount},
        {"(1", formulaInvalid},
        {"1=2", formulaInvalid},
        {"FOO+1", formulaUnknownWord},
        {"ABS", formulaInvalid},
        {"ABS(1", formulaInvalid},
        {"1+", formulaArgumentCount},
        {"*2", formulaArgumentCount},
        {"PI", formulaGood},
        {"BIQUAD(1,2)", formulaArgumentCount},
        {"{1", formulaInvalid},
        {"}{1}", formulaGood},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.text), c.code) << c.text;
}

TEST_F(FormulaModel, MissingAndSelfReferences)
{
    XF_Formula* missing = Formula("#7");
    // SetFormula reports the missing curve itself, before any Update. The response is left empty,
    // and -1 is recorded as the revision of the curve that was not found.
    EXPECT_EQ(missing->SetFormula("#7"), 1);
    EXPECT_EQ(missing->m_nErrorState, formulaMissingCurve);
    EXPECT_TRUE(missing->m_XferFxn.m_xValue.empty());
    EXPECT_EQ(missing->m_mapDependency.at("7"), -1);

    // The formula above took number 3, so this one is curve 4 and #4 refers to itself. That counts
    // as a missing curve, both when the text is set and when it is evaluated.
    XF_Formula* self = Formula("1");
    EXPECT_EQ(self->SetFormula("#4+#1+#1"), 1);
    EXPECT_EQ(self->m_nErrorState, formulaMissingCurve);
    self->Update(true);
    EXPECT_EQ(self->m_nErrorState, formulaMissingCurve);
}

TEST_F(FormulaModel, TooManyTokensAreRefused)
{
    // One number and MaxTokens additions make 2 * MaxTokens + 1 tokens, well over the limit.
    std::string text = "1";
    for (int i = 0; i < XF_Formula::MaxTokens; ++i)
        text += "+1";
    EXPECT_EQ(Code(text), formulaTooManyTokens);
    // Nesting close to the limit must still evaluate: depth brackets on both sides and one number
    // are 2 * depth + 1 tokens, which is MaxTokens - 1 when MaxTokens is even.
    const int depth = XF_Formula::MaxTokens / 2 - 1;
    int code = -1;
    EXPECT_EQ(Value(std::string(depth, '(') + "1" + std::string(depth, ')'), &code), ecomplex(1, 0));
    EXPECT_EQ(code, formulaGood);
    // These 10001 tokens are nearly all nesting; the token limit has to stop them, so that the
    // depth of evaluation stays bounded.
    std::string deep(5000, '(');
    EXPECT_EQ(Code(deep + "1" + std::string(5000, ')')), formulaTooManyTokens);
}

// Each "}" opens the earliest field still open before it; a "}" before any "{"
// is dropped. A model file may bring a long text of fields, which is opened in
// one pass, not rebuilt for every field.
TEST_F(FormulaModel, ParameterFieldsOpenInOrder)
{
    // In {{2}*3} the first } opens the outer {, which leaves {2*3}, and the second } opens the
    // remaining one. A { that never meets its } stays in the tokens, as in the last row.
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"{2}*{3}", "2*3"},
        {"{{2}*3}", "2*3"},
        {"}{2}", "2"},
        {"2'{{}", "2"},
        {"2'}{", "2'{"},
        {"{2,1,3}{", "2,1,3{"},
    };
    for (const auto& c : cases) {
        XF_Formula* f = Formula(c.text);
        std::string joined;
        for (const std::string& token : f->m_Tokens)
            joined += token;
        EXPECT_EQ(joined, c.tokens) << c.text;
    }

    // That is 1200000 characters of empty fields, which open to nothing and leave only the 7.
    // Rebuilding the text per field would take time growing with the square of its length.
    std::string many;
    for (int i = 0; i < 600000; ++i)
        many += "{}";
    int code = -1;
    EXPECT_EQ(Value(many + "{7}", &code), ecomplex(7, 0));
    EXPECT_EQ(code, formulaGood);
}

// A reference to a curve deleted after the formula recorded it is looked up
// again, not read through the recorded response.
TEST_F(FormulaModel, DeletedCurvesAreNotRead)
{
    XF_Formula* f = Formula("#2*2");
    f->Update(true);
    EXPECT_EQ(f->m_XferFxn.ValueAt(1000, true), ecomplex(6, 0));
    // The model shows its curves as const, so the cast is needed to take one out. Both steps
    // belong together: the curve is deleted and its entry erased, so that a lookup of #2 finds
    // nothing. From here on the fixture's second pointer must not be used.
    auto* curves = const_cast<std::map<int, XferFxnDisplay*>*>(&model.Curves());
    delete curves->at(2);
    curves->erase(2);
    f->Update(true);
    EXPECT_EQ(f->m_nErrorState, formulaMissingCurve);
}

TEST_F(FormulaModel, UpdatesFollowReferencedRevisions)
{
    XF_Formula* f = Formula("#1*10");
    // Update returns 1 when it evaluated the formula and 0 when it found nothing to do; the
    // argument true forces the evaluation.
    EXPECT_EQ(f->Update(true), 1);
    const int revision = f->revision;
    EXPECT_EQ(f->Update(false), 0);
    EXPECT_EQ(f->revision, revision);

    // A new revision with the same response: evaluated, but the revision stays.
    ++first->revision;
    EXPECT_EQ(f->Update(false), 1);
    EXPECT_EQ(f->revision, revision);
    EXPECT_EQ(f->Update(false), 0);

    // The response really changes this time, from 2 to 5, so the formula gives 50 and its own
    // revision goes up by one. Formulas that refer to it can tell from that whether they must
    // follow.
    first->m_XferFxn = XferFxn(XferFxn(5.0, 0.0), SweepDef());
    ++first->revision;
    EXPECT_EQ(f->Update(false), 1);
    EXPECT_EQ(f->revision, revision + 1);
    EXPECT_EQ(f->m_XferFxn.ValueAt(1000, true), ecomplex(50, 0));
}

TEST_F(FormulaModel, ModelRecalculatesChainsOfFormulas)
{
    // These are curves 3 and 4, so the second formula builds on the first: 2*2 = 4, then 4+1 = 5.
    XF_Formula* a = Formula("#1*2");
    XF_Formula* b = Formula("#3+1");
    EXPECT_TRUE(model.RecalcAll(true));
    EXPECT_EQ(b->m_XferFxn.ValueAt(1000, true), ecomplex(5, 0));
    // With no revision changed since, a pass that is not forced reports no change.
    EXPECT_FALSE(model.RecalcAll(false));
    EXPECT_EQ(model.ModelRev, model.SumRevisions());
    // The lookup takes the text after the last # or colon as the key in these cases: abc#3 and
    // #2:3 both lead to curve 3. An unknown number gives null.
    EXPECT_EQ(model.FindCurve("abc#3"), a);
    EXPECT_EQ(model.FindCurve("4"), b);
    EXPECT_EQ(model.FindCurve("#2:3"), a);
    EXPECT_EQ(model.FindCurve("#9"), nullptr);
}

TEST_F(FormulaModel, ParameterFields)
{
    XF_Formula* f = Formula("{1,0.5,2}*#1+{100}");
    // Fields are counted from 0 in the order of the text; here they are {1,0.5,2} and {100}.
    EXPECT_EQ(f->GetParameterCount(), 2);
    EXPECT_EQ(f->GetParameterValue(1), 100.0);
    // The call returns the value in full, while the text keeps seven significant digits. Only the
    // first number of the field is replaced; its limits stay.
    EXPECT_EQ(f->SetParameterValue(0, 123.456789), 123.456789);
    EXPECT_EQ(f->GetFormula(), "{123.4568,0.5,2}*#1+{100}");
    // An index outside the fields returns 0 and leaves the formula alone.
    EXPECT_EQ(f->SetParameterValue(-1, 5.0), 0.0);
    EXPECT_EQ(f->GetFormula(), "{123.4568,0.5,2}*#1+{100}");

    // A field's value is its leading number, signed once at most.
    for (const auto& [text, value] : std::vector<std::pair<const char*, double>>{
             {"{ -2.5e1x}", -25.0}, {"{+3}", 3.0}, {"{--5}", 0.0}, {"{+-5}", 0.0}, {"{x}", 0.0}, {"{", 0.0}}) {
        f->SetFormula(text);
        EXPECT_EQ(f->GetParameterValue(0), value) << text;
    }

    // The field's second and third numbers are its limits. From 0 to 10 the range is linear in
    // steps of 0.1, a hundredth of the span. The field without limits gets a logarithmic range of
    // about a tenth to ten times its value, 10 to 1000 for 100.
    f->SetFormula("{0,0,10}+{100}");
    const SweepDef linear = f->GetParameterRange(0);
    EXPECT_EQ(linear.m_SweepType, SweepDef::Linear);
    EXPECT_DOUBLE_EQ(linear.m_StartF, 0.0);
    EXPECT_DOUBLE_EQ(linear.m_StopF, 10.0);
    EXPECT_DOUBLE_EQ(linear.m_LinSpc, 0.1);
    const SweepDef logarithmic = f->GetParameterRange(1);
    EXPECT_EQ(logarithmic.m_SweepType, SweepDef::Logarithmic);
    EXPECT_NEAR(logarithmic.m_StartF, 10.0, 0.2);
    EXPECT_NEAR(logarithmic.m_StopF, 1000.0, 20.0);
    EXPECT_EQ(logarithmic.m_PointsPerOctave, 48.0);
}

TEST_F(FormulaModel, FrameworkArchiveRoundTrip)
{
    XF_Formula* f = Formula("#1+#2");
    f->Update(true);
    std::ostringstream bytes;
    {
        // The type of the stream decides whether the archive stores or loads. The scope ends the
        // archive before the bytes are read back.
        CArchive out(static_cast<std::ostream&>(bytes));
        f->Serialize(out);
    }
    XF_Formula read;
    {
        std::istringstream stored(bytes.str());
        CArchive in(static_cast<std::istream&>(stored));
        read.Serialize(in);
    }
    bool exact = false;
    // This curve was never added to the model, so the link is set by hand; Update needs it to find
    // #1 and #2.
    read.m_pModel = &model;
    EXPECT_TRUE(read.IsEqual(*f, exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(read.m_mapDependency, f->m_mapDependency);
    read.Update(true);
    EXPECT_EQ(read.m_XferFxn, f->m_XferFxn);
    // Takes back the link set by hand, since the model does not know this curve.
    read.m_pModel = nullptr;

    // A model file names the class, and reading it makes a formula curve.
    std::ostringstream file;
    {
        CArchive out(static_cast<std::ostream&>(file));
        out.WriteObject(f);
    }
    std::istringstream fileBytes(file.str());
    CArchive in(static_cast<std::istream&>(fileBytes));
    // The pointer asks only for the base class; the class name in the file decides that an
    // XF_Formula is created.
    std::unique_ptr<XferFxnDisplay> object(in.ReadObjectOf<XferFxnDisplay>());
    auto* created = dynamic_cast<XF_Formula*>(object.get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Formula, "#1+#2");
}

TEST_F(FormulaModel, FrameworkArchiveStoresReferencesByText)
{
    XF_Formula* f = Formula("#2-#1");
    f->Update(true);
    std::ostringstream bytes;
    {
        CArchive out(static_cast<std::ostream&>(bytes));
        f->Serialize(out);
    }
    std::istringstream stored(bytes.str());
    CArchive in(static_cast<std::istream&>(stored));
    // The base class part comes first in the bytes. Reading it with a plain XferFxnDisplay leaves
    // the archive at the formula's own fields, which are then read one by one to pin down their
    // order.
    XferFxnDisplay display;
    display.Serialize(in);
    std::int32_t version = 0;
    std::string text;
    std::int32_t errorState = -1;
    in >> version >> text >> errorState;
    EXPECT_EQ(version, 6);
    EXPECT_EQ(text, "#2-#1");
    EXPECT_EQ(errorState, 0);
    ASSERT_EQ(in.ReadCount(), 2u);
    // The references come in the order of the map's keys and not of the formula, which names #2
    // first, and the keys are stored without the #.
    for (const char* key : {"1", "2"}) {
        std::string storedKey;
        std::int32_t revisionSeen = -1;
        in >> storedKey >> revisionSeen;
        EXPECT_EQ(storedKey, key);
        EXPECT_EQ(revisionSeen, 0);
    }
}

// Older files key their references by number, a group path in the bytes above
// the curve key.
TEST_F(FormulaModel, OlderArchivesKeyReferencesByNumber)
{
    XF_Formula source;
    std::ostringstream display;
    {
        CArchive out(static_cast<std::ostream&>(display));
        // The qualified call stores the base part alone, so that the test can put an older formula
        // part behind it.
        source.XferFxnDisplay::Serialize(out);
    }
    for (std::int32_t version : {4, 5}) {
        std::ostringstream bytes;
        {
            CArchive out(static_cast<std::ostream&>(bytes));
            // Copies the base part as raw bytes, with no length in front, just as it would stand
            // in a file.
            out.Write(display.str().data(), display.str().size());
            out << version << std::string("#5:3+#7");
            // Version 5 stores the error state and version 4 does not; after reading version 4 the
            // state is 0.
            if (version == 5)
                out << std::int32_t(16);
            out.WriteCount(2);
            // 773 is 3 * 256 + 5: the low byte gives curve 5 and the byte above it the path 3, so
            // the key becomes 5:3. 7 has nothing above its low byte and becomes plain 7.
            out << std::int32_t(773) << std::int32_t(4) << std::int32_t(7) << std::int32_t(-1);
        }
        XF_Formula read;
        std::istringstream stored(bytes.str());
        CArchive in(static_cast<std::istream&>(stored));
        read.Serialize(in);
        EXPECT_EQ(read.Formula, "#5:3+#7");
        EXPECT_EQ(read.m_nErrorState, version == 5 ? 16 : 0);
        EXPECT_EQ(read.m_mapDependency, (std::map<std::string, std::int32_t>{{"5:3", 4}, {"7", -1}}));
    }
}

TEST_F(FormulaModel, PortableFormRoundTrip)
{
    XF_Formula* f = Formula("#1*2");
    f->Update(true);
    const std::string text = PortableFile(*f);
    EXPECT_NE(text.find("XF_Formula"), std::string::npos);
    std::istringstream in(text);
    std::unique_ptr<XferFxnDisplay> read = ReadPortableRootCurve(in);
    // The reader returns a base pointer; the cast succeeds only if the stored class name brought
    // back the derived class.
    auto* formula = dynamic_cast<XF_Formula*>(read.get());
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->Formula, "#1*2");
    EXPECT_EQ(formula->m_mapDependency, f->m_mapDependency);
    EXPECT_EQ(formula->m_XferFxn, f->m_XferFxn);
}

TEST_F(FormulaModel, EditInstallsTheEnteredFormula)
{
    FormulaDialogs dialogs;
    XF_Formula* f = Formula("#1");
    f->description = "level";
    dialogs.formula = "#2*2";
    dialogs.description = "double";
    // The number passed to Edit serves for the title: this formula is curve 3 in the model, yet
    // the title says #4.
    EXPECT_EQ(f->Edit(4), 0);
    EXPECT_EQ(dialogs.titles, QStringList{"Formula #4: level"});
    EXPECT_EQ(f->Formula, "#2*2");
    EXPECT_EQ(f->description, "double");
    // Edit has evaluated the new formula as well, with no Update from the test: 3*2 = 6.
    EXPECT_EQ(f->m_XferFxn.ValueAt(1000, true), ecomplex(6, 0));
    EXPECT_TRUE(dialogs.warnings.isEmpty());

    dialogs.formula = "#9";
    // A formula with a missing reference is still installed and Edit returns 0, but the user gets
    // a warning. The number 0 selects the title for a new formula.
    EXPECT_EQ(f->Edit(0), 0);
    EXPECT_EQ(dialogs.titles.last(), "Enter new formula");
    EXPECT_EQ(dialogs.warnings, QStringList{"Invalid curve reference"});

    dialogs.answer = EngineDialogs::Cancel;
    dialogs.formula = "#1";
    // Cancelling returns -1 and keeps the formula from the previous edit, even though the dialog
    // had other text ready.
    EXPECT_EQ(f->Edit(1), -1);
    EXPECT_EQ(f->Formula, "#9");
}
