#pragma once

#include <QLabel>
#include <QPair>
#include <QVector>

namespace zok::processor_ui {

// A red number badge showing the text registered for the number it is set to; blank
// until then.
class IdentNum : public QLabel
{
public:
    IdentNum();
    explicit IdentNum(const QString& text);

    // Replaces the text of that number, or registers it.
    void setIdentText(int number, const QString& text);
    // Shows the text of that number; a number without text changes nothing.
    void setIdent(int number);
    // As wide as its text and a little more, at least square.
    void fitSize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyBadgeLook();

    QVector<QPair<int, QString>> entries;
};

} // namespace zok::processor_ui
