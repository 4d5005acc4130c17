#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;

namespace zok {

// What the push-and-pull question needs of an amplifier that may be password-locked.
class SynchroDeviceLock
{
public:
    virtual ~SynchroDeviceLock() = default;
    // Whether the amplifier must be unlocked before settings can be pushed.
    virtual bool isPasswordLocked() const = 0;
    // The login row, owned by the parent; it emits loginLockState(bool locked).
    virtual QWidget* createPasswordWidget(QWidget* parent) = 0;
};

// What a family offers in the push-and-pull question.
struct SynchroInfo
{
    // Tovra: whether Pull is offered at all, and the Sablinks the device reports that
    // this computer lacks.
    bool allowPull = true;
    std::vector<QByteArray> missingSablinks;
    // Quembra: why pushing is impossible (rich text); only Pull is offered then.
    QString reason;
    // Haverstrand: what is offered, and the amplifier whose lock decides Push.
    bool offerPush = false;
    bool offerPull = false;
    SynchroDeviceLock* device = nullptr;
};

// Asks which side wins when a processor and its device hold different settings:
// push the document's settings, pull the device's, or neither for now. Kinds 0
// (Tovra) and 1 (Quembra) are run with exec() and read with result() afterwards;
// kind 2 (Haverstrand) is shown modal, delivers its choice through finished() and
// deletes itself when it closes.
class SynchroMessageBox : public QDialog
{
    Q_OBJECT

public:
    enum Kind : int { TovraKind = 0, QuembraKind = 1, HaverstrandKind = 2 };
    enum Choice : int { CancelChoice = 0, PushChoice = 1, PullChoice = 2 };

    SynchroMessageBox(const QString& title, bool allowPull, const std::vector<QByteArray>& missingSablinks);
    SynchroMessageBox(int kind, const QString& title, const SynchroInfo& info);

    // The choice: 0 until a button is pressed, and when the dialog is closed otherwise.
    int result() const { return choice; }
    int kind() const { return dialogKind; }
    // Null when the kind offers none.
    QPushButton* pushButton() const { return push; }
    QPushButton* pullButton() const { return pull; }
    QPushButton* cancelButton() const { return cancel; }
    QLabel* questionLabel() const { return question; }

private slots:
    void onButtonClicked();
    void onHaverstrandLocked(bool locked);

private:
    void build(const QString& title, const SynchroInfo& info);
    void buildTovraBody(const SynchroInfo& info);
    void buildQuembraBody(const SynchroInfo& info);
    QWidget* buildHaverstrandBody(const SynchroInfo& info);
    QPushButton* makeButton(const QString& text, const char* objectName);

    int dialogKind = TovraKind;
    bool allowPull = true;
    QPushButton* push = nullptr;
    QPushButton* pull = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* question = nullptr;
    int choice = CancelChoice;
};

// Whether the program has widgets, and so somebody to ask about a synchronisation.
bool canAskAboutSync();
// A synchronisation's warning in the themed message box over the active window, read
// before it returns; nothing without widgets.
void tellAboutSync(const QString& title, const QString& text);

} // namespace zok
