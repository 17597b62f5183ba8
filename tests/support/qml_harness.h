#pragma once

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QVariant>

#include <memory>

// Loads the program's root window offscreen and runs snippets of QML against it.
class QmlHarness
{
public:
    QmlHarness();
    ~QmlHarness();

    bool loaded() const { return m_window != nullptr; }
    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine &engine() { return *m_engine; }

    // Evaluates `body` as the body of `function run(root)` with the Tovrel module imported and
    // returns what it returns.
    QVariant run(const QString &body);
    // The first object below the window with this objectName, or null.
    QObject *find(const QString &objectName) const;

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
