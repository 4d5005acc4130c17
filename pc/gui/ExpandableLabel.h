#pragma once

#include <QLabel>
#include <QString>

class QResizeEvent;

// The notification strip's message: one line, its line breaks shown as blanks, cut
// at the right with a "More" link when it does not fit; the link shows the whole
// message, wrapped. Messages are rich text from callers, and the label never opens
// a link.
class ExpandableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ExpandableLabel(QWidget* parent = nullptr);

    // The message, shown once refreshText runs.
    void setFullText(const QString& text) { fullText = text; }

    // Lays the message out again for the label's width; nothing while it is wrapped.
    void refreshText();

public slots:
    void handleMore(const QString& link);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString fullText;
};
