/*
 * Starts the program's real QML window for tests and gives them ways to reach into it. The
 * constructor prepares the process once, then configures an engine and loads the root window;
 * run() compiles a snippet in that same engine and passes it the window. The free functions look
 * items up by walking the visual tree and send real window events to them.
 */
#include "support/qml_harness.h"

#include "app/startup.h"
#include "support/testenv.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

QmlHarness::QmlHarness() : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    // Process-wide setup runs for the first harness only; each harness still gets an engine of its
    // own.
    static bool initialized = false;
    if (!initialized) {
        Startup::initialize();
        initialized = true;
    }
    failOnQmlWarnings();
    // Has to come before load(), which already creates the root objects.
    Startup::configureEngine(*m_engine);
    m_engine->load(Startup::rootUrl());
    if (!m_engine->rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

QmlHarness::~QmlHarness() = default;

QVariant QmlHarness::run(const QString &body)
{
    QQmlComponent component(m_engine.get());
    component.setData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Tovrel\n"
                                        "QtObject { function run(root) {\n") +
                          body.toUtf8() + QByteArrayLiteral("\n} }\n"),
                      QUrl(QStringLiteral("qrc:/Tovrel/tests/snippet.qml")));
    std::unique_ptr<QObject> runner(component.create());
    // A snippet that does not compile gives a warning and an invalid QVariant, not a failed test
    // by itself.
    if (!runner) {
        qWarning().noquote() << component.errorString();
        return {};
    }
    QVariant result;
    QMetaObject::invokeMethod(runner.get(), "run", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_window)));
    return result;
}

QQuickItem *findItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &match)
{
    if (match(item))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, match))
            return found;
    }
    return nullptr;
}

QQuickItem *findVisible(QmlHarness &ui, const QString &name)
{
    return findItem(ui.window()->contentItem(),
                    [&](QQuickItem *i) { return i->objectName() == name && i->isVisible() && i->width() > 0; });
}

bool within(QQuickItem *item, const QString &name)
{
    for (; item; item = item->parentItem()) {
        if (item->objectName() == name)
            return true;
    }
    return false;
}

bool showActive(QmlHarness &ui)
{
    ui.window()->show();
    ui.window()->requestActivate();
    return QTest::qWaitForWindowActive(ui.window());
}

void click(QmlHarness &ui, QQuickItem *item)
{
    // QVERIFY leaves only this function; the calling test goes on unless it checks for the failure
    // itself.
    QVERIFY(item);
    QTest::mouseClick(ui.window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

QObject *QmlHarness::find(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    // findChild() looks at descendants only, so the window is compared first.
    if (m_window->objectName() == objectName)
        return m_window;
    if (QObject *found = m_window->findChild<QObject *>(objectName))
        return found;
    // Items made by views and repeaters hang below their visual parents only.
    QQuickItem *root = m_window->contentItem();
    // Climbs to the topmost item, so that items outside the content item's own subtree are
    // searched too.
    while (root->parentItem())
        root = root->parentItem();
    return findItem(root, [&](QQuickItem *item) { return item->objectName() == objectName; });
}
