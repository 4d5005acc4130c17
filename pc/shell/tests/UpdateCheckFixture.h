#pragma once

// A whole update check against the simulated update server on loopback: the
// manifest and its files are written into the folder the server serves, the
// manifest is signed with a key made for the test program, and what the checker
// reports and what the server was asked for are recorded.

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "shell/AutoUpdater.h"
#include "shell/SonoplexisUpdater.h"
#include "shell/UpdateManifest.h"
#include "testing/PrintedLinesProcess.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace updatetest {

inline QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

inline QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    // No "html" by chance in the first block.
    return bytes.replace("html", "HTML");
}

inline juce::File juceFile(const QString& path)
{
    return juce::File(toJuceString(path));
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray guidePdf(const char* date)
{
    return QByteArray("%PDF-1.4\n<x:xmpmeta><xmp:ModifyDate>") + date + "</xmp:ModifyDate></x:xmpmeta>\n%%EOF\n";
}

// The test program's signing key; made once, as making it takes a moment.
struct SigningKeys
{
    juce::RSAKey publicKey;
    juce::RSAKey privateKey;

    static const SigningKeys& get()
    {
        static const SigningKeys keys = [] {
            SigningKeys made;
            juce::RSAKey::createKeyPair(made.publicKey, made.privateKey, 512);
            return made;
        }();
        return keys;
    }
};

// Hears every report of the checker in order.
class RecordingListener : public AutoUpdaterListener
{
public:
    struct Report
    {
        int type;
        float value;
        QStringList texts;
    };

    void updateAvailable() override { add(AutoUpdater::UpdateAvailable); }
    void noUpdateAvailable() override { add(AutoUpdater::NoUpdateAvailable); }
    void checkStarted() override { add(AutoUpdater::CheckStarted); }
    void checkFinished() override { add(AutoUpdater::CheckFinished); }
    void progress(float fraction) override { add(AutoUpdater::Progress, fraction); }
    void checkFailed(const QString& reason) override
    {
        add(AutoUpdater::CheckFailed, 0.0f, QStringList{reason});
    }
    void downloadStarted() override { add(AutoUpdater::DownloadStarted); }
    void verifyStarted() override { add(AutoUpdater::VerifyStarted); }
    void checkProblems(const QStringList& texts) override { add(AutoUpdater::CheckProblems, 0.0f, texts); }
    void reloadingDefinitionFiles(bool) override {}
    void reloadProgress(float) override {}

    bool finished() const
    {
        return !reports.empty()
               && (reports.back().type == AutoUpdater::CheckFinished
                   || reports.back().type == AutoUpdater::CheckProblems);
    }
    std::vector<int> types(bool withProgress = true) const
    {
        std::vector<int> all;
        for (const Report& report : reports)
            if (withProgress || report.type != AutoUpdater::Progress)
                all.push_back(report.type);
        return all;
    }
    QStringList problems() const
    {
        return finished() && reports.back().type == AutoUpdater::CheckProblems ? reports.back().texts
                                                                                : QStringList();
    }
    // The progress reported between the first download's start and its check.
    std::vector<float> downloadProgress() const
    {
        std::vector<float> values;
        bool inside = false;
        for (const Report& report : reports) {
            if (report.type == AutoUpdater::DownloadStarted)
                inside = true;
            else if (report.type == AutoUpdater::VerifyStarted && inside)
                break;
            else if (inside && report.type == AutoUpdater::Progress)
                values.push_back(report.value);
        }
        return values;
    }

    std::vector<Report> reports;

private:
    void add(int type, float value = 0.0f, const QStringList& texts = {}) { reports.push_back({type, value, texts}); }
};

// One file the manifest lists.
struct Item
{
    QString name;
    QString version;
    // Where the server has it, from its root.
    QString path;
    QByteArray bytes;
    // What the manifest says of it, when not the truth.
    QString sizeText;
    QString md5Text;
};

class UpdateCheck : public ::testing::Test
{
protected:
    static constexpr const char* programVersion = "2.1.0.5";

    void SetUp() override
    {
        qunsetenv("http_proxy");
        ASSERT_TRUE(folder.isValid());
        for (const char* sub : {"served", "user", "system", "program"})
            QDir(folder.path()).mkpath(QLatin1String(sub));
        updater.setFolders({juceFile(path("user")), juceFile(path("system")), juceFile(path("program"))});
        store("internal", true);
        store("updatePublicKey", fromJuceString(SigningKeys::get().publicKey.toString()));
        checker.addListener(&listener);
    }

    void TearDown() override
    {
        checker.removeListener(&listener);
        for (const char* key : {"internal", "updatePublicKey", "autoUpdateURL"})
            WorkspaceSettings::instance()->settings->remove(QLatin1String(key));
    }

    static void store(const char* key, const QVariant& value)
    {
        WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
    }

    QString path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }

    void startServer(const QStringList& faults = {})
    {
        server = std::make_unique<zok::testing::PrintedLinesProcess>();
        ASSERT_TRUE(server->start(QStringLiteral(SIM_UPDATE_SERVER_APP),
                                  QStringList{QStringLiteral("--root"), path("served")} + faults));
        const int at = server->waitFor(QStringLiteral("listening"));
        ASSERT_GE(at, 0);
        port = server->allLines().at(at).text.toInt();
        store("autoUpdateURL", QStringLiteral("http://127.0.0.1:%1/updates.xml").arg(port));
    }

    QString url(const QString& served) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(served); }

    static QString element(const char* tag, const Item& item, const QString& address, const QString& inner = {})
    {
        const QString size = item.sizeText.isNull() ? QString::number(item.bytes.size()) : item.sizeText;
        const QString md5 = item.md5Text.isNull() ? md5Of(item.bytes) : item.md5Text;
        return QStringLiteral("<%1 name=\"%2\" version=\"%3\"><md5>%4</md5><file_size>%5</file_size>"
                              "<url>%6</url>%7</%1>")
            .arg(QLatin1String(tag), item.name.toHtmlEscaped(), item.version.toHtmlEscaped(), md5, size,
                 address.toHtmlEscaped(), inner);
    }

    // Writes the files and the manifest listing them, signed unless told not to.
    QByteArray publish(const Item& product, const std::vector<Item>& dataFiles = {}, bool sign = true)
    {
        QString files;
        for (const Item& file : dataFiles) {
            writeFile(path("served") + file.path, file.bytes);
            files += element("datafile", file, url(file.path));
        }
        writeFile(path("served") + product.path, product.bytes);
        const QString inner = dataFiles.empty() ? QString() : QStringLiteral("<datafiles>%1</datafiles>").arg(files);
        const QByteArray manifest =
            QStringLiteral("<?xml version=\"1.0\"?>\n<products><product name=\"Other\" version=\"99\"/>%1</products>\n")
                .arg(element("product", product, url(product.path), inner))
                .toUtf8();
        writeFile(path("served/updates.xml"), manifest);
        QFile::remove(path("served/updates.xml.sig"));
        if (sign)
            writeFile(path("served/updates.xml.sig"), updates::signManifest(manifest, SigningKeys::get().privateKey));
        return manifest;
    }

    Item installer(const QString& version, int size = 5000)
    {
        return {QStringLiteral("Zok Sonoplexis"), version, QStringLiteral("/files/setup.exe"), randomBytes(size),
                {}, {}};
    }

    // Where the download of an item lies.
    QString downloaded(const Item& item) const
    {
        return path(QStringLiteral("user/downloads/%1/%2/%3")
                        .arg(item.name, item.version, item.path.section(QLatin1Char('/'), -1)));
    }

    void runCheck(bool userRequested)
    {
        listener.reports.clear();
        if (userRequested) {
            checker.checkNow();
        } else {
            checker.setAutoCheck(true);
            checker.timerCallback();
        }
        ASSERT_TRUE(zok::testing::runEventLoopUntil([this] { return listener.finished(); }, 30000));
        ASSERT_TRUE(zok::testing::runEventLoopUntil([this] { return !checker.isThreadRunning(); }, 5000));
    }

    // What the server was asked for: "GET <path> <range or ->".
    QStringList requests() const
    {
        QStringList asked;
        zok::testing::runEventLoopFor(20);
        for (const auto& line : server->lines(QStringLiteral("request")))
            asked << line.text;
        return asked;
    }

    static void installDefinition(const QString& ident, const QString& version)
    {
        zok::ZokDefinitionFile definition;
        definition.ident = ident;
        definition.file_version = version;
        zok::DefinitionLibrary::instance()->addDefinition(definition);
    }

    QTemporaryDir folder;
    SonoplexisUpdater updater{QStringLiteral("Zok Sonoplexis"), QLatin1String(programVersion)};
    AutoUpdater checker{&updater};
    RecordingListener listener;
    std::unique_ptr<zok::testing::PrintedLinesProcess> server;
    int port = 0;
};

} // namespace updatetest
