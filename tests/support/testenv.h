#pragma once

#include <QTemporaryDir>

// Every QML warning (Startup::qmlWarningPattern) printed during the running test function, or
// data row, fails it: Qt goes on drawing without the item that failed, so nothing else would
// catch a component that is "not ready", a binding error or an unknown property. A test that
// expects one names it with QTest::ignoreMessage, which takes precedence. TestEnv and QmlHarness
// arm it; calling it again in the same test function does nothing.
void failOnQmlWarnings();

// Points the per-user folders of the program at a fresh temporary folder for one test and
// drops every shared object afterwards, so that tests never see each other's state. The web
// service's address points at a closed loopback port unless a test sets its own. It arms
// failOnQmlWarnings() for the test function it is made in.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
