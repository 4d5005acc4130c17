/*
 * Builds a modal-style form with one block of widgets per amplifier and turns it into device-init
 * records on Apply. addPairs() resolves each pairing entry to a live device and hands it to
 * addJoinRow(), which creates the widgets and remembers them in rows. The text, undo and apply
 * slots then work by walking rows, comparing each editor with the serial id it started from.
 */
#include "network/UnifyProcessCommsWarnQuembraDialog.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraSystemInfo.h"
#include "devices/quembra/QuembraSystemRecords.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

namespace {

constexpr int fontWeightBold = 75;

// A serial id goes into the record's text field and, as a line, into the setup
// file: it must fit and be plain printable text.
bool isUsableSerialId(const QString& id)
{
    // Accepted characters run from 0x20 (space) to 0x7E (tilde); a tab (0x09) or an accented
    // letter such as 0xE9 is refused. An empty id passes, because all_of holds for an empty range.
    return id.size() <= SystemDeviceId::idTextSize
           && std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

} // namespace

UnifyProcessCommsWarnQuembraDialog::UnifyProcessCommsWarnQuembraDialog(QWidget* parent) : QDialog(parent)
{
    applyThemedTitleBar(this);
    setWindowTitle(tr("KVQ7126 Reboot Warning"));
    rowsLayout = new QVBoxLayout(this);
    rowsLayout->addWidget(new QLabel(tr("KVQ7126 amplifiers need to be rebooted after changes.\n\nThe reboot may break "
                                        "the network connection so make\nsure amplifiers are not looped through each other."),
                                     this));
    auto* tasks = new QLabel(tr("Tasks:"), this);
    QFont font = tasks->font();
    font.setWeight(fontWeightBold);
    tasks->setFont(font);
    rowsLayout->addWidget(tasks);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(4, 4, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    auto* apply = new QPushButton(tr("Apply"), this);
    apply->setObjectName(QStringLiteral("btnApply"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    rowsLayout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &UnifyProcessCommsWarnQuembraDialog::onApplyClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void UnifyProcessCommsWarnQuembraDialog::addPairs(
    const std::vector<std::pair<MACAddress, UnifyProcessorComms::Entry>>& pairs)
{
    QuembraManager* manager = QuembraManager::existingInstance();
    for (const auto& [address, entry] : pairs) {
        const vospa::UID uid = vospa::uidFromHex(entry->key);
        // An entry whose key gives a null UID gets no row, and without a manager no entry does, as
        // there is nothing to look devices up in.
        if (vospa::isNullUid(uid) || !manager)
            continue;
        QuembraDevice* device = manager->deviceByUid(uid);
        if (!device)
            continue;
        // The record can be absent; the row then starts with an empty serial id.
        const auto* id = device->systemInfo().record<SystemDeviceId>(QStringLiteral("system/dev_id"));
        // A pairing counts as modified when the wanted partner differs from the one the device
        // reported, which includes a partner that was removed.
        addJoinRow(device, entry->partnerKey, id ? id->idText : QString(),
                   entry->partnerKey != entry->reportedPartnerKey);
    }
}

void UnifyProcessCommsWarnQuembraDialog::addJoinRow(QuembraDevice* device, const QString& partnerKey,
                                                    const QString& serialId, bool modified)
{
    // The name has three stages: a fixed text for no partner, the bare key while the partner is
    // not found, and the partner's own name once the Dante manager knows it.
    QString partnerName = partnerKey.isEmpty() ? tr("(No Connection)") : partnerKey;
    if (DanteManager* dante = DanteManager::existingInstance(); dante && !partnerKey.isEmpty()) {
        if (const DanteDevice* partner = dante->findDeviceById(partnerKey))
            partnerName = partner->name();
    }
    QString text = tr("Join: %1 => %2").arg(device->displayName(), partnerName);
    if (modified)
        text += tr(" [MODIFIED]");
    // Above the button row, which is the last item.
    const int at = rowsLayout->count() - 1;
    // The constructor leaves three items, so the first row sees at = 2 and puts its label, editor
    // line and problem label at 2, 3 and 4. The buttons move to 5, which is at for the next row.
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("labelJoin"));
    rowsLayout->insertWidget(at, label);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(tr("Serial Id:"), this));
    auto* editor = new QLineEdit(serialId, this);
    editor->setObjectName(QStringLiteral("lineEditSerialId"));
    line->addWidget(editor, 2);
    auto* undo = new QToolButton(this);
    undo->setObjectName(QStringLiteral("toolButtonUndo"));
    undo->setIcon(theme::icon(QStringLiteral("cclockwise")));
    undo->setEnabled(false);
    line->addWidget(undo);
    rowsLayout->insertLayout(at + 1, line);
    auto* problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("labelSerialIdProblem"));
    problem->hide();
    rowsLayout->insertWidget(at + 2, problem);
    // Connected after the editor got its initial text, so filling it does not trigger the slot.
    connect(editor, &QLineEdit::textChanged, this, &UnifyProcessCommsWarnQuembraDialog::onTextChanged);
    connect(undo, &QToolButton::clicked, this, &UnifyProcessCommsWarnQuembraDialog::onUndoClicked);
    rows.push_back({device, partnerKey, serialId, editor, modified, undo, problem});
}

void UnifyProcessCommsWarnQuembraDialog::onTextChanged(const QString&)
{
    // The signal does not say which editor sent it, so every row's undo button is brought in line
    // with its text.
    for (const JoinRow& row : rows)
        row.undo->setEnabled(row.editor->text() != row.serialId);
}

void UnifyProcessCommsWarnQuembraDialog::onUndoClicked()
{
    for (const JoinRow& row : rows) {
        // The clicked button identifies its row. Setting the text back also runs onTextChanged,
        // which compares all rows again.
        if (row.undo == sender()) {
            row.editor->setText(row.serialId);
            row.undo->setEnabled(false);
        }
    }
}

void UnifyProcessCommsWarnQuembraDialog::onApplyClicked()
{
    // Every typed id is checked before anything goes out, so that a refused one
    // leaves all amplifiers untouched.
    bool usable = true;
    for (const JoinRow& row : rows) {
        // Surrounding blanks do not count towards the length, and the same trimming is applied
        // when the id is sent.
        const QString id = row.editor->text().trimmed();
        const bool fits = isUsableSerialId(id);
        row.problem->setText(fits ? QString()
                                  : tr("The serial id must be at most %1 plain characters.").arg(SystemDeviceId::idTextSize));
        row.problem->setVisible(!fits);
        // The loop does not stop at the first bad id, so every row shows or hides its own problem
        // text in one pass.
        usable = usable && fits;
    }
    if (!usable)
        return;
    for (const JoinRow& row : rows) {
        // The QPointer is null if the amplifier vanished while the dialog was open. A row with
        // neither a changed pairing nor edited text sends nothing and so causes no reboot.
        if (!row.device || (!row.modified && row.editor->text() == row.serialId))
            continue;
        // Starting from the device's current init data keeps the fields that are not set below.
        DeviceInitInfo info = row.device->deviceInitInfo();
        const MACAddress partner = UnifyProcessorComms::addressOfKey(row.partnerKey);
        // The address is split into two 32-bit halves: 0xAABBCCDDEEFF gives 0xCCDDEEFF as low and
        // 0xAABB as high part.
        info.danteMacLow = quint32(partner.value());
        info.danteMacHigh = quint32(partner.value() >> 32);
        const QString id = row.editor->text().trimmed();
        // An emptied editor does not erase the id; the one already in info is sent again.
        if (!id.isEmpty())
            info.id = id;
        row.device->sendDeviceInit(info);
    }
    accept();
}

} // namespace zok
