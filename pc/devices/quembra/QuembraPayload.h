#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraParameter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

namespace zok {

struct QuembraPDFGroup;
class QuembraDataMap;
class QuembraMeters;
class QuembraPayload;
class VospaByteWriter;

// Told when a member of an observed payload changed, locally or from the device.
class QuembraPayloadListener
{
public:
    virtual void payloadChanged(QuembraPayload* payload) = 0;

protected:
    ~QuembraPayloadListener() = default;
};

// The program's image of one resource of a Quembra amplifier: its members, packed
// little-endian one after the other for a write and unpacked from a received
// payload. A local change is written one send delay after the last change of a
// burst (at once while member 0 of a send-at-once resource is on); the resource is
// observed on the device while its members have listeners. GUI thread only.
class QuembraPayload : public QObject, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int defaultSendDelayMs = 100;
    static constexpr int channelSendDelayMs = 250;
    static constexpr int waitToSendMs = 10;
    static constexpr int meterDecayMs = 1000;

    // The data map may be null: nothing is then written or observed.
    QuembraPayload(const QuembraPDFGroup* definition, QuembraDataMap* dataMap);
    ~QuembraPayload() override;

    const QuembraPDFGroup* definition() const { return definition_; }
    QuembraDataMap* dataMap() const { return dataMap_; }
    int id() const { return id_; }
    QString path() const;
    std::vector<QuembraParameter>& members() { return members_; }
    const std::vector<QuembraParameter>& members() const { return members_; }
    QuembraMeters* meters() const { return meters_.get(); }
    bool hasTextMember() const { return hasTextMember_; }

    QuembraParameter* findMember(const QString& fullPath);
    QuembraParameter* findMemberByName(const QString& name);

    void addListener(QuembraPayloadListener* listener);
    void removeListener(QuembraPayloadListener* listener);
    bool isObserved() const { return observed_; }
    // Returns the observed state that results.
    bool setObserved(bool on);
    // After the device went: nothing is observed on it any more.
    void forgetObservation() { observed_ = false; }
    bool isObservedByTable() const { return observedByTable_; }
    void setObservedByTable(bool on) { observedByTable_ = on; }

    // False when the bytes ran out before every member was read; sizes come from
    // the definition and nothing is read beyond the bytes.
    bool receive(const QByteArray& bytes);
    void pack(VospaByteWriter& writer) const;
    QByteArray toByteArray() const;
    // The payload size the definition gives.
    int byteSize() const;
    // Recomputes the checksum and schedules the write, after a bulk update.
    void localChange();
    // Logs each member that differs from the device's bytes to the network log.
    bool compareWithDevice(const QByteArray& bytes) const;
    // Up to count bytes from the offset, ending at the first zero byte; control
    // bytes written as a backslash and two lower-case hexadecimal digits.
    static QString escapedText(const QByteArray& bytes, int offset, int count);

    bool autoSend() const { return autoSend_; }
    void setAutoSend(bool on) { autoSend_ = on; }
    int sendDelay() const { return sendDelayMs_; }
    void setSendDelay(int ms) { sendDelayMs_ = ms; }
    bool sendsAtOnce() const { return sendAtOnce_; }
    void setSendAtOnce(bool on) { sendAtOnce_ = on; }
    bool isDirty() const { return dirty_; }
    // While positive, received payloads are answered by a write of the local values
    // 10 ms later instead of being applied; that write ends the hold-off.
    int holdOff() const { return holdOffMs_; }
    void setHoldOff(int ms) { holdOffMs_ = ms; }
    // Writes the local values once the delay has passed; device payloads that come
    // before are held off, and the write answers them.
    void writeAfter(int delayMs);
    quint32 checksum() const { return currentChecksum_; }
    quint32 referenceChecksum() const { return referenceChecksum_; }
    void setReferenceChecksum(quint32 checksum) { referenceChecksum_ = checksum; }

    // Tells the payload listeners.
    void valueChanged(int parameterId, const QVariant& value) override;

public slots:
    void payloadSendTimeout();
    void meterDecayTimeout();
    void waitToSendTimeout();

private:
    void write();

    QuembraDataMap* dataMap_;
    const QuembraPDFGroup* definition_;
    int id_;
    quint32 referenceChecksum_ = 0;
    quint32 currentChecksum_ = 0;
    std::unique_ptr<QuembraMeters> meters_;
    QTimer meterDecayTimer_;
    std::vector<QuembraParameter> members_;
    bool observedByTable_ = false;
    bool autoSend_ = true;
    bool observed_ = false;
    std::vector<QuembraPayloadListener*> listeners_;
    int sendDelayMs_ = defaultSendDelayMs;
    bool sendAtOnce_ = false;
    QTimer sendTimer_;
    bool dirty_ = false;
    int holdOffMs_ = 0;
    QTimer waitToSendTimer_;
    bool hasTextMember_ = false;
};

} // namespace zok
