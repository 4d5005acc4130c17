#pragma once

#include <QComboBox>
#include <QString>
#include <QWidget>

class QListWidget;

namespace zok::processor_ui {

// A pop-up of two lists: the Dante devices that can feed an input, then the transmit
// channels of the chosen one. It keeps texts only, so a device that leaves while it
// is open changes nothing here. Deletes itself when closed.
class DanteSelector : public QWidget
{
    Q_OBJECT

public:
    DanteSelector(int row, const QString& source, const QString& channel);

    QListWidget* sourceList() const { return sources; }
    QListWidget* channelList() const { return channels; }

signals:
    // Two empty texts for "-- Disconnect --".
    void accepted(int row, const QString& sourceName, const QString& channelName);
    void closing();

public slots:
    void onSourceChanged(int);
    void onChannelChanged(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillSources(const QString& current);
    void fillChannels(const QString& source, const QString& current);

    const int inputRow;
    QListWidget* sources = nullptr;
    QListWidget* channels = nullptr;
};

// A combo box that shows one Dante connection as "source => channel" and opens a
// DanteSelector instead of its own list.
class DanteCxnWidget : public QComboBox
{
    Q_OBJECT

public:
    explicit DanteCxnWidget(QWidget* parent = nullptr);

    const QString& source() const { return sourceName; }
    const QString& channel() const { return channelName; }
    // The open selector, while there is one.
    DanteSelector* selector() const { return openSelector; }

    void showPopup() override;

signals:
    void danteConnectionChanged(const QString& src, const QString& chan);

public slots:
    void onPopupClosing();
    // Emits only when the pair differs from the one shown.
    void onDanteChanged(int, const QString& src, const QString& chan);

private:
    QString sourceName;
    QString channelName;
    DanteSelector* openSelector = nullptr;
};

} // namespace zok::processor_ui
