#pragma once

#include <QAccessible>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether assistive technology listens (QML `ScreenReader`). When it starts listening, Qt
// Quick's controls give themselves the role and states of their kind (a button's role, a
// button's own checked state), over what a page bound; `active` changes once they have, so
// bindings that read it give the page's roles and states back (a tab's role and its checked
// state, a ticket that does not open read as text).
class ScreenReader : public QObject, public QAccessible::ActivationObserver
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    explicit ScreenReader(QObject *parent = nullptr);
    ~ScreenReader() override;

    bool active() const { return m_active; }
    void accessibilityActiveChanged(bool active) override;

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active = false;
};
