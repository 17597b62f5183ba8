#pragma once

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QVariant>

#include <functional>
#include <memory>

class QQuickItem;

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

// The first item at or below `item` that `match` accepts (depth first), or null.
QQuickItem *findItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &match);
// The first visible item with this objectName and a width, or null.
QQuickItem *findVisible(QmlHarness &ui, const QString &name);
// Whether `item` is, or lies inside, an item called `name`.
bool within(QQuickItem *item, const QString &name);
// Shows the window and waits until it is active (it has the keyboard); false when it never is.
bool showActive(QmlHarness &ui);
// A left click in the middle of `item`; a failure of the test when there is no item.
void click(QmlHarness &ui, QQuickItem *item);
