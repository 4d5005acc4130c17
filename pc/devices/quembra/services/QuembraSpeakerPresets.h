#pragma once

#include <QMap>
#include <QString>
#include <QVector>

namespace zok {

// The speaker-preset tables of a Quembra product.
class QuembraSpeakerPresets
{
public:
    struct SpeakerRecord
    {
        quint32 id = 0;
        QVector<quint16> revisions;

        // The last revision number, 0 without any.
        quint16 lastRevision() const { return revisions.isEmpty() ? 0 : revisions.last(); }
    };

    // False when the text is not well-formed XML. The tables keep their defaults: the
    // records are filed by the device layer through addSpeaker.
    bool read(const QString& text);
    // Files the record under its id, in ascending order of last revision; a record goes
    // before those with an equal or higher last revision.
    void addSpeaker(const SpeakerRecord& record);

    const QMap<quint32, QVector<SpeakerRecord>>& speakers() const { return speakerRecords; }

private:
    QMap<quint32, QVector<SpeakerRecord>> speakerRecords;
};

} // namespace zok
