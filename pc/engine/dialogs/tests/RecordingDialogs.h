#pragma once

#include "engine/dialogs/EngineDialog.h"
#include "engine/dialogs/ModalEngineDialogs.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// The program's dialogs with the message boxes kept instead of shown, and the
// file prompts answered by what a test puts here (cancelled when it puts
// nothing). Installed while alive.
class RecordingDialogs : public ModalEngineDialogs
{
public:
    RecordingDialogs() { EngineDialogs::Install(this); }
    ~RecordingDialogs() override { EngineDialogs::Install(nullptr); }

    int ShowWarning(const QString& text) override
    {
        warnings << text;
        return Ok;
    }
    int ShowMessage(const QString& text) override
    {
        messages << text;
        return Ok;
    }
    QString AskFileName(const FileRequest& request) override
    {
        asked.push_back(request);
        return fileName;
    }

    QStringList warnings;
    QStringList messages;
    std::vector<FileRequest> asked;
    QString fileName;
};

// Types the text into the dialog's edit and leaves it, as the user does.
inline void Type(EngineDialog& dialog, int control, const QString& text)
{
    auto* edit = dialog.Item<QLineEdit>(control);
    ASSERT_TRUE(edit) << control;
    edit->setText(text);
    QFocusEvent left(QEvent::FocusOut);
    QApplication::sendEvent(edit, &left);
}

// A picture of the dialog, sized as showing it would size it when it is not shown,
// and laid out as it will be painted.
inline void Shoot(QWidget& dialog, const QString& name)
{
    if (!dialog.isVisible() && !dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    if (dialog.layout())
        dialog.layout()->activate();
    saveShot(&dialog, name);
}
