#pragma once

#include <QTemporaryDir>

// Points the per-user folders of the program at a fresh temporary folder for one test and
// drops every shared object afterwards, so that tests never see each other's state. The web
// service's address points at a closed loopback port unless a test sets its own.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
