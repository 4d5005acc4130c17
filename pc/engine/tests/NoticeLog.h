#pragma once

#include "engine/EngineDialogs.h"

#include <QCoreApplication>
#include <QStringList>

// Keeps the warnings and notices the engine shows while it is alive.
class NoticeLog : public EngineDialogs
{
public:
    NoticeLog() { EngineDialogs::Install(this); }
    ~NoticeLog() override { EngineDialogs::Install(nullptr); }

    int AskString(const QString&, QString&) override { return Cancel; }
    int ShowWarning(const QString& text) override
    {
        shown << text;
        return Ok;
    }

    // What has been shown once the queued notices had their turn.
    QStringList Shown()
    {
        QCoreApplication::processEvents();
        return shown;
    }

    QStringList shown;
};
