#pragma once

#include "engine/EngineDialogs.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

// Keeps the warnings, messages and notices the engine shows while it is alive, and
// answers the export and balloon dialogs with what a test puts here (cancelled
// when it puts nothing).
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
    int ShowMessage(const QString& text) override
    {
        messages << text;
        return Ok;
    }
    void ShowBusy(bool busy) override { busyNow = busy; }
    int AskCurveExport(CurveExport& request) override { return Answer(curveExport, request); }
    int AskPolarExport(PolarExport& request) override
    {
        polarExportAsked = request;
        return Answer(polarExport, request);
    }
    int AskBalloon(BalloonEdit& edit) override
    {
        balloonShown = edit;
        return Answer(balloonEdit, edit);
    }

    QString AskFileName(const FileRequest& request) override
    {
        fileAsked = request;
        return fileAnswer;
    }

    // What has been shown once the queued notices had their turn.
    QStringList Shown()
    {
        QCoreApplication::processEvents();
        return shown;
    }

    QStringList shown;
    QStringList messages;
    bool busyNow = false;
    std::optional<CurveExport> curveExport;
    std::optional<PolarExport> polarExport;
    std::optional<PolarExport> polarExportAsked;
    std::optional<BalloonEdit> balloonEdit;
    std::optional<BalloonEdit> balloonShown;
    std::optional<FileRequest> fileAsked;
    QString fileAnswer;

private:
    template <class T>
    static int Answer(const std::optional<T>& answer, T& request)
    {
        if (!answer)
            return Cancel;
        request = *answer;
        return Ok;
    }
};
