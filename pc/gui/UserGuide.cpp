/*
 * Reads a PDF as raw bytes and returns the greatest XMP modify date in it as text. The reading
 * function streams the file through a tag collector and tells a file that cannot be opened (no
 * value) from one without a date (an empty string). The other function turns both into an empty
 * string and shows a message box for the first, so it belongs on the GUI thread.
 */
#include "gui/UserGuide.h"

#include "gui/ThemedMessageBox.h"

#include <QFile>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <utility>
#include <vector>

namespace {

// 8096, not 8192: the size the guide's date was always read with.
constexpr std::size_t readBufferSize = 8096;

void showUserGuideMissing()
{
    // No standard buttons are asked for, because the box gets its own translated "Ok" below.
    const std::unique_ptr<QMessageBox> box =
        initThemedMessageBox(QMessageBox::Warning, QObject::tr("User Guide cannot be found"),
                             QObject::tr("The user guide cannot be found."), QMessageBox::NoButton, nullptr);
    box->setInformativeText(QObject::tr("Please reinstall Sonoplexis, or download the latest user guide or the latest "
                                        "version of Sonoplexis from www.zok-sonoplexis.example."));
    box->addButton(QObject::tr("Ok"), QMessageBox::AcceptRole);
    box->exec();
}

// Collects the text between every opening and closing tag, byte by byte, so that tags
// that straddle two reads are found too.
class TagTextCollector
{
public:
    TagTextCollector(QByteArray open, QByteArray close) : open(std::move(open)), close(std::move(close)) {}

    void feed(const char* data, qint64 size)
    {
        for (qint64 i = 0; i < size; ++i)
            feed(data[i]);
    }

    QStringList texts;

private:
    void feed(char c)
    {
        if (!inside) {
            matched = advance(open, matched, c);
            if (matched == open.size()) {
                inside = true;
                matched = 0;
                text.clear();
            }
            return;
        }
        // The closing tag is known only at its last byte, so its bytes gather in the text too and
        // are chopped off again, 17 of them for "</xmp:ModifyDate>".
        text.append(c);
        matched = advance(close, matched, c);
        if (matched == close.size()) {
            text.chop(close.size());
            texts.append(QString::fromUtf8(text));
            inside = false;
            matched = 0;
        }
    }

    // Tag matching restarts at the current byte after a mismatch; the tags have no
    // repeated prefix, so that is enough.
    static int advance(const QByteArray& tag, int matched, char c)
    {
        if (tag.at(matched) == c)
            return matched + 1;
        return tag.at(0) == c ? 1 : 0;
    }

    QByteArray open;
    QByteArray close;
    QByteArray text;
    bool inside = false;
    // Counts matched bytes of the opening tag while outside and of the closing tag while inside,
    // so it must return to 0 at each switch.
    int matched = 0;
};

} // namespace

std::optional<QString> readLatestXmpModifyDate(const juce::File& file)
{
    QFile pdf(QString::fromStdString(file.getFullPathName().toStdString()));
    if (!pdf.open(QIODevice::ReadOnly))
        return std::nullopt;
    TagTextCollector collector("<xmp:ModifyDate>", "</xmp:ModifyDate>");
    std::vector<char> buffer(readBufferSize);
    for (;;) {
        const qint64 got = pdf.read(buffer.data(), qint64(buffer.size()));
        // 0 is the end and -1 a read error; after either, the dates found so far still count.
        if (got <= 0)
            break;
        collector.feed(buffer.data(), got);
    }
    QString latest;
    // Dates compare as text, which follows time only while they share one form: "2023-12-01" sorts
    // before "2024-01-15".
    for (const QString& date : collector.texts)
        if (date > latest)
            latest = date;
    return latest;
}

QString latestXmpModifyDate(const juce::File& file)
{
    const std::optional<QString> date = readLatestXmpModifyDate(file);
    if (!date)
        showUserGuideMissing();
    return date.value_or(QString());
}
