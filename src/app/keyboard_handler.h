#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// The process-wide keyboard handler of the shell: a key-down of Escape is consumed before any
// page, dialog or text field sees it. Every other key event passes on. As Escape is let go it
// says so (escapeReleased) before any page sees the key; a handler that uses the key calls
// takeEscape() and no page sees the release either. It is registered while an instance exists
// (the shell holds one).
class KeyboardHandler : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit KeyboardHandler(QObject *parent = nullptr);
    ~KeyboardHandler() override;

    // True when the event is consumed.
    static bool handleKeyEvent(QKeyEvent *event);

    // From a handler of escapeReleased: the release is used, no page sees it.
    Q_INVOKABLE void takeEscape() { m_escapeTaken = true; }

Q_SIGNALS:
    void escapeReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_escapeTaken = false;
};
