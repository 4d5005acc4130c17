/*
 * Writes text and byte files and asks the user for file names. Text gets its Windows line ends
 * first, then is either appended in place or handed to ReplaceFile. That one fills a temporary
 * file, which takes the place of the old file at commit.
 */
#include "engine/EngineFiles.h"

#include "engine/EngineDialogs.h"

#include <QFile>
#include <QSaveFile>

namespace {

QByteArray WindowsLines(const std::string& text)
{
    QByteArray bytes = QByteArray::fromStdString(text);
    // Existing carriage returns go first, or "a\r\n" would come out as "a\r\r\n"; a lone one is
    // dropped.
    bytes.replace('\r', QByteArray());
    bytes.replace('\n', QByteArrayLiteral("\r\n"));
    return bytes;
}

}

bool WriteTextFile(const std::string& path, const std::string& text, bool append)
{
    const QString name = QString::fromStdString(path);
    const QByteArray bytes = WindowsLines(text);
    if (append) {
        QFile file(name);
        // The flush brings a failure of the buffered write into the result.
        return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size()
            && file.flush();
    }
    return ReplaceFile(path, bytes);
}

bool ReplaceFile(const std::string& path, const QByteArray& bytes)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The buffer is written out here: a failure of the write at commit would be
    // missed, and the short file would replace the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::string PromptForFile(bool open, const std::string& description, const std::string& extension,
    const std::string& fileName, const std::string& initialFolder, QWidget* parent)
{
    EngineDialogs* dialogs = EngineDialogs::Installed();
    // Without installed dialogs the answer is the same empty string as after a cancel.
    if (!dialogs)
        return std::string();
    const EngineDialogs::FileRequest request{open, QString::fromStdString(description),
        QString::fromStdString(extension), QString::fromStdString(fileName), QString::fromStdString(initialFolder),
        parent};
    return dialogs->AskFileName(request).toStdString();
}
