#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <QXmlStreamReader>

namespace zok {

bool QuembraSpeakerPresets::read(const QString& text)
{
    QXmlStreamReader reader(text);
    bool sawElement = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            sawElement = true;
    }
    return sawElement && !reader.hasError();
}

void QuembraSpeakerPresets::addSpeaker(const SpeakerRecord& record)
{
    auto found = speakerRecords.find(record.id);
    if (found == speakerRecords.end()) {
        speakerRecords.insert(record.id, {record});
        return;
    }
    QVector<SpeakerRecord>& records = found.value();
    int position = records.size();
    while (position > 0 && records[position - 1].lastRevision() >= record.lastRevision())
        --position;
    records.insert(position, record);
}

} // namespace zok
