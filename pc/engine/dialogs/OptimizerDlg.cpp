/*
 * Lets the user edit an optimizer's criteria, control keys and method, and start a run. The
 * optimizer holds the real state: showEvent loads it into the widgets, and the handlers store
 * edits back. The rows of the criteria list stand in the order of optimizer->Criterion, and
 * adding, editing and deleting change both, so that a row number indexes the vector. Keys pass
 * through KeyText and ParseKeyText, which turn numbers into text such as "#5,#7:2" and back.
 */
#include "engine/dialogs/OptimizerDlg.h"

#include "engine/Model.h"
#include "engine/XferFxnDisplay.h"
#include "engine/dialogs/EditCriteriaDlg.h"

#include <QLineEdit>
#include <QListWidget>

#include <limits>

namespace {

// A dot is skipped only ahead of a token and does not end one: "1.5" stays one token and is later
// read as 1.
const QString tokenLead = QStringLiteral("#.,/;");
const QString tokenEnd = QStringLiteral(",/;");

// The next token of the text, which loses it and its separator.
QString NextKeyToken(QString& text)
{
    int start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    while (start < text.size() && tokenLead.contains(text[start]))
        ++start;
    int end = start;
    while (end < text.size() && !tokenEnd.contains(text[end]))
        ++end;
    const QString token = text.mid(start, end - start);
    // Steps over the separator too, which is what lets the caller's loop end: from "#5, #7:2" the
    // token is "5" and " #7:2" remains. At the end of the text the position is held to its length.
    text = text.mid(std::min<int>(end + 1, text.size()));
    int last = token.size();
    while (last > 0 && token[last - 1].isSpace())
        --last;
    return token.left(last);
}

// The leading decimal integer of the text, 0 when it has none; false when it
// lies beyond a 32-bit number.
bool LeadingInteger(const QString& text, long long& value)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Checked at each digit, long before the 64-bit value could overflow, so a digit string of
        // any length is handled.
        if (value > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    if (negative)
        value = -value;
    return true;
}

}

// The owner is kept by pointer and must outlive the dialog.
COptimizerDlg::COptimizerDlg(XF_Optimizer& owner)
    : EngineDialog(templateId, nullptr)
    , model(owner.model)
    , optimizer(&owner)
{
    Label(tr("Criteria"), 0, 0);
    Make<QListWidget>(idCriteria, 1, 0, 4, 2);
    Button(idAdd, tr("Add"), 1, 2);
    Button(idEdit, tr("Edit"), 2, 2);
    Button(idDelete, tr("Delete"), 3, 2);
    Label(tr("Filters to optimize"), 5, 0);
    Make<QLineEdit>(idKeys, 5, 1);
    Label(tr("Method"), 6, 0);
    auto* methods = Make<QListWidget>(idMethod, 6, 1);
    methods->addItems({QStringLiteral("Brute force twiddling"), QStringLiteral("Taguchi-style annealing")});
    Button(idOptimize, tr("Optimize"), 7, 1);
    Button(idHide, tr("Close"), 7, 2);

    OnKillFocus(idKeys, [this] { ParseControlKeys(); });
    OnSelChange(idMethod, [this] {
        if (UpdateData(true))
            optimizer->OptimizerMethod = methodIndex;
    });
    OnClicked(idAdd, [this] { OnAdd(); });
    OnClicked(idEdit, [this] { OnEdit(); });
    OnClicked(idDelete, [this] { OnDelete(); });
    OnClicked(idOptimize, [this] { OnOptimize(); });
    OnClicked(idHide, [this] { hide(); });
    connect(Item<QListWidget>(idCriteria), &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    UpdateData(false);
}

void COptimizerDlg::DoDataExchange(DataExchange& dx)
{
    dx.Text(idKeys, keyText);
    dx.Index(idCriteria, criterionIndex);
    dx.Index(idMethod, methodIndex);
}

void COptimizerDlg::ShowScore(const std::string& score)
{
    progress.ShowScore(QString::fromStdString(score));
}

void COptimizerDlg::ShowWindow(const std::string& title)
{
    model = optimizer->model;
    setWindowTitle(QString::fromStdString(title));
    show();
    raise();
    activateWindow();
    UpdateData(false);
}

void COptimizerDlg::showEvent(QShowEvent* event)
{
    auto* criteria = Item<QListWidget>(idCriteria);
    // The show event comes at every reappearance, so the rows are rebuilt rather than added to.
    criteria->clear();
    for (const COptCriterion& criterion : optimizer->Criterion)
        criteria->addItem(QString::fromStdString(criterion.Describe()));
    keyText = KeyText(optimizer->ControlKey);
    methodIndex = optimizer->OptimizerMethod;
    UpdateData(false);
    EngineDialog::showEvent(event);
}

QString COptimizerDlg::KeyText(const std::vector<std::int32_t>& keys)
{
    QStringList entries;
    for (std::int32_t key : keys) {
        // A key above keysPerLevel splits into remainder and quotient: with keysPerLevel larger
        // than 7, 2 * keysPerLevel + 7 is written "#7:2".
        if (key <= XF_Optimizer::keysPerLevel)
            entries << QStringLiteral("#%1").arg(key);
        else
            entries << QStringLiteral("#%1:%2").arg(key % XF_Optimizer::keysPerLevel).arg(key / XF_Optimizer::keysPerLevel);
    }
    return entries.join(',');
}

std::vector<std::int32_t> COptimizerDlg::ParseKeyText(const QString& text)
{
    std::vector<std::int32_t> keys;
    QString rest = text;
    while (!rest.isEmpty()) {
        const QString token = NextKeyToken(rest);
        long long key = 0;
        long long subKey = 0;
        const int colon = token.indexOf(':');
        // A number past 32 bits on either side of the colon drops the whole entry, not just that
        // half; the rest of the text is still read.
        if (!LeadingInteger(token, key) || (colon >= 0 && !LeadingInteger(token.mid(colon + 1), subKey)))
            continue;
        // Undoes KeyText's split, in 64 bits. Text without any digits comes out as 0 and is
        // dropped below, as are negative and oversized entries.
        const long long entry = key + XF_Optimizer::keysPerLevel * subKey;
        if (entry > 0 && entry <= std::numeric_limits<std::int32_t>::max())
            keys.push_back(static_cast<std::int32_t>(entry));
    }
    return keys;
}

void COptimizerDlg::ParseControlKeys()
{
    if (!UpdateData(true))
        return;
    optimizer->ControlKey = ParseKeyText(keyText);
}

void COptimizerDlg::OnAdd()
{
    CEditCriteriaDlg edit(this);
    if (edit.DoModal() != 1)
        return;
    COptCriterion criterion;
    criterion.m_nResultKey = edit.resultKey;
    criterion.m_nTargetKey = edit.targetKey;
    criterion.m_nShapeVsLevel = edit.shapeVsLevel;
    criterion.m_nPriority = edit.priority;
    optimizer->Criterion.push_back(criterion);
    Item<QListWidget>(idCriteria)->addItem(QString::fromStdString(criterion.Describe()));
    UpdateData(false);
}

void COptimizerDlg::OnEdit()
{
    if (!UpdateData(true) || criterionIndex < 0 || criterionIndex >= int(optimizer->Criterion.size()))
        return;
    // This reference is held through the modal dialog, so Criterion must not grow or shrink until
    // it closes.
    COptCriterion& criterion = optimizer->Criterion[criterionIndex];
    CEditCriteriaDlg edit(this);
    edit.resultKey = criterion.m_nResultKey;
    edit.targetKey = criterion.m_nTargetKey;
    edit.shapeVsLevel = criterion.m_nShapeVsLevel;
    edit.priority = criterion.m_nPriority;
    if (edit.DoModal() != 1)
        return;
    criterion.m_nResultKey = edit.resultKey;
    criterion.m_nTargetKey = edit.targetKey;
    criterion.m_nShapeVsLevel = edit.shapeVsLevel;
    criterion.m_nPriority = edit.priority;
    const auto bound = [this](int key) -> XferFxn* {
        XferFxnDisplay* curve = model ? model->FindCurve(std::to_string(key)) : nullptr;
        return curve ? curve->GetDisplayResponse() : nullptr;
    };
    // The responses follow from the keys just stored, so they are looked up again; a missing model
    // or an unknown key gives null.
    criterion.resultResponse = bound(criterion.m_nResultKey);
    criterion.targetResponse = bound(criterion.m_nTargetKey);
    auto* criteria = Item<QListWidget>(idCriteria);
    // takeItem gives up ownership, so the old row is deleted here before its new text goes in at
    // the same place.
    delete criteria->takeItem(criterionIndex);
    criteria->insertItem(criterionIndex, QString::fromStdString(criterion.Describe()));
}

void COptimizerDlg::OnDelete()
{
    if (!UpdateData(true) || criterionIndex < 0 || criterionIndex >= int(optimizer->Criterion.size()))
        return;
    optimizer->Criterion.erase(optimizer->Criterion.begin() + criterionIndex);
    auto* criteria = Item<QListWidget>(idCriteria);
    delete criteria->takeItem(criterionIndex);
    // Clears the selection, as Qt moves it to a neighbouring row after a removal and another press
    // of Delete would remove that one.
    criteria->setCurrentRow(-1);
}

void COptimizerDlg::OnOptimize()
{
    if (!UpdateData(true))
        return;
    hide();
    // Cleared before the run, so that a stop asked for in an earlier run does not carry over.
    optimizer->stopRequested = false;
    progress.optimizer = optimizer;
    progress.BeginRun();
    optimizer->OptimizerMethod = methodIndex;
    // EndRun follows only when this call has returned; the window hidden above is not shown again
    // here.
    optimizer->Optimize();
    progress.EndRun();
}
