#include "core/models/entity_list_model.h"
#include "core/models/list_paging.h"
#include "core/models/paged_view_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
struct Item {
    int id = 0;
    int count = 0;
};
using Shared = std::shared_ptr<Item>;

EntityList<Shared> *makeList(QObject *parent)
{
    return new EntityList<Shared>({{"itemId", [](const Shared &i) { return QVariant(i->id); }},
                                   {"count", [](const Shared &i) { return QVariant(i->count); }}},
                                  parent);
}

// A page's view-model over `paging`: `load` starts the next page.
class Page final : public PagedViewModel
{
public:
    Page(PagedList *paging, std::function<void()> load) : m_paging(paging), m_load(std::move(load)) {}

protected:
    PagedList *paging() const override { return m_paging; }
    void loadNextPage(bool) override { m_load(); }

private:
    PagedList *m_paging;
    std::function<void()> m_load;
};

QList<Shared> items(int from, int n)
{
    QList<Shared> list;
    for (int i = 0; i < n; ++i)
        list.append(std::make_shared<Item>(Item{from + i, 0}));
    return list;
}
} // namespace

// The list base every page's list stands on: pages are appended as inserted rows, counters move
// in place, and the model stays consistent by QAbstractItemModelTester's rules.
class TestEntityList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The paging of a list, asked by a page's view-model: one page at a time; a page that brings
    // nothing stops the list until the reader asks again; a new list starts afresh and a page of
    // the old one no longer counts.
    void pagingAsksOnceAndStopsAfterNothing()
    {
        QObject owner;
        auto *list = makeList(&owner);
        new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, &owner);
        int total = 25;
        PagedList paging([&] { return list->count() < total; });
        QList<quint64> asked;
        Page page(&paging, [&] { asked << paging.start(); });

        QVERIFY(paging.canAsk());
        page.fetchMore();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first() != 0);
        // A page on its way is shared: nobody starts another.
        page.fetchMore();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(paging.start(), quint64(0));
        list->append(items(1, 10));
        QVERIFY(paging.finish(asked.first(), true));
        QVERIFY(paging.canAsk());

        // A page that brought nothing (failed, empty, unreadable) stops the list: the view
        // nearing its end, or the list's height changing, asks nothing more.
        const quint64 second = paging.start();
        QVERIFY(paging.finish(second, false));
        QVERIFY(paging.stopped());
        page.fetchMore();
        page.laidOut(100, 200);
        QCOMPARE(asked.size(), 1);
        // The reader asking again (moving towards the end) lets it ask once more.
        page.askedForMore();
        QCOMPARE(asked.size(), 2);
        const quint64 third = asked.last();
        QVERIFY(third != 0);

        // A new list (a filter, a search) while that page is on its way: its end counts no more.
        paging.restart();
        QVERIFY(!paging.finish(third, true));
        QVERIFY(paging.canAsk());
        list->replace(items(100, 25));
        QVERIFY(!paging.canAsk()); // the total is reached
        page.askedForMore();
        QCOMPARE(asked.size(), 2);
    }

    // A list paged through a notifier's ListPaging, watched by QAbstractItemModelTester: counters
    // move only when a page is applied; a failed page stops the list, an empty one ends it, until
    // someone asks again; the total ends it for good; a new list drops the page of the one before.
    void listPagingOverAListModel_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("the third page fails") << false;
        QTest::newRow("the third page is empty") << true;
    }
    void listPagingOverAListModel()
    {
        QFETCH(bool, empty);
        QObject owner;
        auto *list = makeList(&owner);
        ListPaging paging(&owner);
        QList<quint64> asked;
        Page page(paging.list(), [&] { asked << paging.startNext(); });
        new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, &owner);
        QVERIFY(!paging.list()->canAsk()); // no first page yet

        const quint64 first = paging.startFirst();
        list->append(items(1, 10));
        page.fetchMore(); // the first page is on its way
        QVERIFY(asked.isEmpty());
        QVERIFY(paging.firstApplied(first, 1, 25, list->count()));
        QCOMPARE(paging.page(), 1);

        page.fetchMore();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(paging.nextPage(), 2);
        QCOMPARE(paging.startNext(), quint64(0)); // shared: one page at a time
        list->append(items(11, 10));
        QVERIFY(paging.nextApplied(asked.first(), 10, list->count()));
        QCOMPARE(paging.page(), 2);

        page.fetchMore();
        QCOMPARE(asked.size(), 2);
        if (empty)
            QVERIFY(paging.nextApplied(asked.last(), 0, list->count()));
        else
            QVERIFY(paging.failed(asked.last()));
        QCOMPARE(paging.page(), 2);
        QCOMPARE(paging.ended(), empty);
        QCOMPARE(paging.stopped(), !empty);
        page.fetchMore();
        QCOMPARE(asked.size(), 2);

        // Asked again (the reader): the same page, once; the total then ends the list.
        const quint64 third = paging.startNext();
        QVERIFY(third != 0);
        QCOMPARE(paging.nextPage(), 3);
        list->append(items(21, 5));
        QVERIFY(paging.nextApplied(third, 5, list->count()));
        QVERIFY(paging.ended() && !paging.stopped());
        page.askedForMore();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(paging.startNext(), quint64(0));

        // A new list while a page of the old one is on its way: the old page counts no more; a
        // failed new first page leaves the old list as it was, not stopped.
        paging.setCounters(3, 40, 25);
        const quint64 late = paging.startNext();
        const quint64 filter = paging.startFirst();
        QVERIFY(!paging.nextApplied(late, 10, 35));
        QVERIFY(!paging.list()->canAsk());
        QVERIFY(paging.failed(filter));
        QCOMPARE(paging.page(), 3);
        page.fetchMore();
        QCOMPARE(asked.size(), 3);
    }

    // A list shown by two pages at once: the list itself calls neither, so each asks through the
    // one paging, shares the page on its way, and the one left asks on once the other has gone.
    void twoPagesShareOneList()
    {
        PagedList paging;
        QStringList asked;
        auto first = std::make_unique<Page>(&paging, [&] { asked << QStringLiteral("first %1").arg(paging.start()); });
        Page second(&paging, [&] { asked << QStringLiteral("second %1").arg(paging.start()); });
        first->fetchMore();
        second.fetchMore(); // shared: the first page's ask is on its way
        QVERIFY(paging.finish(1, true));
        first.reset();
        second.fetchMore();
        QCOMPARE(asked, (QStringList{QStringLiteral("first 1"), QStringLiteral("second 2")}));
    }

    void pagesAreInsertedNotReset()
    {
        QObject owner;
        auto *list = makeList(&owner);
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(list, &QAbstractItemModel::modelReset);
        QSignalSpy count(list, &EntityListModel::countChanged);

        list->append(items(1, 10));
        list->append({});
        list->append(items(11, 10));
        QCOMPARE(list->count(), 20);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 10); // second page starts at row 10
        QCOMPARE(inserted.at(1).at(2).toInt(), 19);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(count.size(), 2);

        list->prepend(items(-2, 2));
        QCOMPARE(list->at(0)->id, -2);
        QCOMPARE(list->count(), 22);
        list->removeAt(0);
        list->removeAt(99); // out of range: nothing
        QCOMPARE(list->count(), 21);
    }

    void rolesByNameAndCountersInPlace()
    {
        QObject owner;
        auto *list = makeList(&owner);
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<Shared> page = items(1, 3);
        list->append(page);

        const QHash<int, QByteArray> roles = list->roleNames();
        QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("itemId"));
        QCOMPARE(roles.value(Qt::UserRole + 2), QByteArray("count"));
        QCOMPARE(list->data(list->index(2), Qt::UserRole + 1).toInt(), 3);
        QVERIFY(!list->data(list->index(2), Qt::UserRole + 9).isValid());
        QCOMPARE(list->get(1).value("itemId").toInt(), 2);
        QVERIFY(list->get(7).isEmpty());

        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
        page[1]->count = 5; // the same object the list holds
        list->refreshWhere([](const Shared &i) { return i->id == 2; });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(list->data(list->index(1), Qt::UserRole + 2).toInt(), 5);
    }

    void replaceAndLoading()
    {
        QObject owner;
        auto *list = makeList(&owner);
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loading(list, &EntityListModel::loadingChanged);
        list->setLoading(true);
        list->setLoading(true);
        list->setLoading(false);
        QCOMPARE(loading.size(), 2);

        list->append(items(1, 4));
        QSignalSpy count(list, &EntityListModel::countChanged);
        list->replace(items(10, 4)); // same size: the count does not move
        QCOMPARE(count.size(), 0);
        QCOMPARE(list->at(0)->id, 10);
        list->clear();
        QCOMPARE(count.size(), 1);
        QVERIFY(list->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEntityList)
#include "tst_entity_list.moc"
