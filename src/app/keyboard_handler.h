#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// The process-wide keyboard handler of the shell: a key-down of Escape is consumed before any
// page, dialog or text field sees it, so Escape never closes a dialog or a page. Every other
// key event passes on. It is registered while an instance exists (the shell holds one).
class KeyboardHandler : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit KeyboardHandler(QObject *parent = nullptr);
    ~KeyboardHandler() override;

    // True when the event is consumed.
    static bool handleKeyEvent(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
