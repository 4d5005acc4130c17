#pragma once

#include "devices/processor/services/AudioChannelInfo.h"
#include "devices/processor/services/ParamChangeListener.h"

#include <QPainterPath>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace zok {

class QuembraDataMap;
class QuembraParameter;

namespace processor_ui {

// One Quembra parameter followed by key, the channel put into the key as a digit.
class SRParam : public ParamChangeListener
{
public:
    SRParam(const QString& key, int position);
    virtual ~SRParam();

    // Follows the channel's parameter and shows its value; a key the map lacks
    // leaves the item unbound and as it was.
    void bind(QuembraDataMap* map, AudioChannelInfo channel);
    void unbind();
    // Lets go of a parameter that is gone without telling it.
    void forget() { param = nullptr; }
    QuembraParameter* boundParameter() const { return param; }
    const QString& boundKey() const { return key; }

    void valueChanged(int parameterId, const QVariant& value) override;

protected:
    virtual void showValue(const QVariant& value) = 0;

private:
    QuembraParameter* param = nullptr;
    QString key;
    char base = '0';
    int position = 0;
};

// An amplifier triangle with the gain in dB beside it.
class SRGain : public QWidget, public SRParam
{
    Q_OBJECT

public:
    // fontHeight is the owner's text height, which sizes the triangle.
    SRGain(QWidget* parent, const QString& key, int position, int fontHeight, const QFont& font);

    const QString& text() const { return valueText; }
    int triangleSize() const { return side; }

protected:
    void showValue(const QVariant& value) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath triangle;
    QString valueText;
    // s of the geometry; QWidget has the name size.
    int side = 0;
};

// The speaker input's mute: "M" in a box, red while muted.
class SRMute : public QWidget, public SRParam
{
    Q_OBJECT

public:
    SRMute(QWidget* parent, const QString& key, int position);

    bool isMuted() const { return muted; }

protected:
    void showValue(const QVariant& value) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool muted = false;
};

// The "Main:" or "Backup:" heading of the routing diagram with the input's source
// and label after it. The owner writes the texts and the highlight.
class SRTitle : public QWidget
{
    Q_OBJECT

public:
    SRTitle(QWidget* parent, const QString& title, bool large);

    // Keeps x, y and width; the height follows the font.
    void fitHeight();
    void updateOffsets();
    void updateSubtitle();

    const QString& subtitleText() const { return subtitle; }
    const QString& titleText() const { return title; }
    int subtitleOffset() const { return subtitleX; }

    bool highlighted = false;
    QString inputName;
    QString labelText;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont boldFont() const;

    bool large;
    QString title;
    QString subtitle;
    int inset = 0;
    int subtitleX = 0;
};

} // namespace processor_ui
} // namespace zok
