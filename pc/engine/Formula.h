#pragma once

#include "engine/FormulaEvaluator.h"
#include "engine/XferFxnDisplay.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A curve computed from a formula text over other curves of its model, numbers
// with unit suffixes, named constants and the functions of the formula language.
class XF_Formula : public XferFxnDisplay
{
    DECLARE_SERIAL(XF_Formula)
public:
    enum TokenKind : std::uint8_t {
        tokenEnd = 0,
        tokenParenthesis = 1,
        tokenOperator = 2,
        tokenNumber = 3,
        tokenReference = 4,
        tokenFunction = 5,
        tokenConstant = 6,
        tokenUnit = 7,
        tokenUnknownWord = 9,
        tokenUnknownCharacter = 10,
    };
    static constexpr int MaxTokens = 208;

    XF_Formula();
    XF_Formula(const XF_Formula& other, XF_Model* model);

    std::string GetFormula() const { return Formula; }
    // Installs the text and records what it references, without evaluating;
    // returns the number of references that name no other curve of the model.
    int SetFormula(const std::string& text);
    // Evaluates the working copy into the target; returns the result code.
    int Evaluate(XferFxn& target);

    XferFxnDisplay* Clone(XF_Model* model) const override;
    int Update(bool force) override;
    int Edit(int index) override;
    int GetParameterCount() const override;
    double GetParameterValue(int index) const override;
    double SetParameterValue(int index, double value) override;
    SweepDef GetParameterRange(int index) const override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;
    void Serialize(CArchive& ar) override;

    std::int32_t m_nErrorState = formulaGood;
    bool m_bEditFlag = true;
    SweepDef m_EditSweep;
    std::string Formula;
    std::string m_szEvalFormula;
    std::vector<std::string> m_Tokens;
    std::vector<std::string> m_References;
    std::uint8_t m_TokenKinds[MaxTokens] = {};
    std::int32_t m_nTokenCount = 0;
    std::int32_t m_nReferenceCount = 0;
    std::map<std::string, std::int32_t> m_mapDependency;
    // Not owned; informative only: a reference is looked up again by its key
    // whenever it is evaluated, so a curve deleted meanwhile is never read.
    std::map<std::string, XferFxn*> m_mapResolved;

private:
    // Rewrites the working copy: upper case, no blanks, parameter fields opened.
    void Preprocess();
    int Tokenize();
    bool AddToken(const std::string& text, TokenKind kind);
    // Records new revisions of changed references; true when any changed.
    bool DependenciesChanged();
    // The curve a reference key names, null when none or this curve.
    XferFxnDisplay* Referenced(const std::string& key) const;

    void NextToken();
    bool CurrentIs(const char* text) const;
    int ParseExpression(XferFxn& r);
    int ParseTerm(XferFxn& r);
    int ParseParallel(XferFxn& r);
    int ParsePower(XferFxn& r);
    int ParseUnary(XferFxn& r);
    int ParsePrimary(XferFxn& r, bool negateNumber);
    int ParseReference(XferFxn& r);

    std::string m_CurrentToken;
    TokenKind m_CurrentKind = tokenEnd;
    int m_nNextToken = 0;
    FormulaEvaluator* m_pEvaluator = nullptr;
};
