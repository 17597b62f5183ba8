#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class HttpTestServer;
class QmlHarness;

// What a paged page's test tells the shared check about its page, open in a window where its
// first page does not fill the list (so the list asks for the second page by itself).
struct PagingProbe {
    QmlHarness *ui = nullptr;
    // The objectName of the list the reader turns the wheel on.
    QString listName;
    // Requests for the second page so far.
    std::function<qsizetype()> asked;
    // Rows the page shows.
    std::function<int()> shown;
    // Rows of the first page.
    int firstPage = 10;
    // The service answers the second page well from now on.
    std::function<void()> heal;
    // The service, whose held answers the slow case lets go once the page has closed.
    HttpTestServer *server = nullptr;
    // Before the held answers go, when the service needs more than its server's release.
    std::function<void()> release;
    // Closes the page; by default the page on top of the stack goes.
    std::function<void()> close;
};

// The faults a second page can have, by name: "status 500", "empty" (while the total says
// more), "garbage" (an answer that cannot be read), "slow" (held until the page has closed).
// The check: at most one request for the page per reader action (opening the page, a wheel turn
// at the end); nothing appended from a broken answer; after it, a wheel turn asks once more and
// a good answer is appended; a slow answer that comes after the page closed asks nothing more.
// Check QTest::currentTestFailed() after it.
void checkBrokenSecondPage(const PagingProbe &probe, const QString &fault);

// The fault names above, and a "fault" column with one row for each.
QStringList secondPageFaults();
void addSecondPageFaultRows();
