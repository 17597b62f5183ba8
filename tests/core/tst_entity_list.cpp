#include "core/models/entity_list_model.h"
#include "core/models/list_paging.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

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
    // The paging of a list: one page at a time; a page that brings nothing stops the list until
    // the reader asks again; a new list starts afresh and a page of the old one no longer counts.
    void pagingAsksOnceAndStopsAfterNothing()
    {
        QObject owner;
        auto *list = makeList(&owner);
        new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, &owner);
        int total = 25;
        PagedList paging([&] { return list->count() < total; });
        QList<quint64> asked;
        list->setPaging(&owner, &paging, [&] { asked << paging.start(); });

        QVERIFY(list->canFetchMore());
        list->fetchMore();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first() != 0);
        // A page on its way is shared: nobody starts another.
        QVERIFY(!list->canFetchMore());
        QCOMPARE(paging.start(), quint64(0));
        list->append(items(1, 10));
        QVERIFY(paging.finish(asked.first(), true));
        QVERIFY(list->canFetchMore());

        // A page that brought nothing (failed, empty, unreadable) stops the list: the view
        // nearing its end, or the list's height changing, asks nothing more.
        const quint64 second = paging.start();
        QVERIFY(paging.finish(second, false));
        QVERIFY(paging.stopped());
        QVERIFY(!list->canFetchMore());
        // The reader asking again (moving towards the end) lets it ask once more.
        paging.readerAsked();
        QVERIFY(list->canFetchMore());
        const quint64 third = paging.start();
        QVERIFY(third != 0);

        // A new list (a filter, a search) while that page is on its way: its end counts no more.
        paging.restart();
        QVERIFY(!paging.finish(third, true));
        QVERIFY(list->canFetchMore());
        list->replace(items(100, 25));
        QVERIFY(!list->canFetchMore()); // the total is reached
        list->stopPaging(&owner);
        QVERIFY(!list->canFetchMore());
    }

    // A list paged through a notifier's ListPaging, watched by QAbstractItemModelTester (which
    // asks canFetchMore/fetchMore itself as rows come): counters move only when a page is
    // applied; a failed page stops the list, an empty one ends it, until someone asks again;
    // the total ends it for good; a new list drops the page of the one before.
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
        list->setPaging(&owner, paging.list(), [&] { asked << paging.startNext(); });
        new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, &owner);
        QVERIFY(!list->canFetchMore()); // no first page yet

        const quint64 first = paging.startFirst();
        list->append(items(1, 10)); // the tester asks as the rows come: the first page is on its way
        QVERIFY(asked.isEmpty());
        QVERIFY(paging.firstApplied(first, 1, 25, list->count()));
        QCOMPARE(paging.page(), 1);

        list->fetchMore();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(paging.nextPage(), 2);
        QCOMPARE(paging.startNext(), quint64(0)); // shared: one page at a time
        list->append(items(11, 10));
        QVERIFY(paging.nextApplied(asked.first(), 10, list->count()));
        QCOMPARE(paging.page(), 2);

        list->fetchMore();
        QCOMPARE(asked.size(), 2);
        if (empty)
            QVERIFY(paging.nextApplied(asked.last(), 0, list->count()));
        else
            QVERIFY(paging.failed(asked.last()));
        QCOMPARE(paging.page(), 2);
        QCOMPARE(paging.ended(), empty);
        QCOMPARE(paging.stopped(), !empty);
        QVERIFY(!list->canFetchMore());
        list->fetchMore();
        QCOMPARE(asked.size(), 2);

        // Asked again (the reader): the same page, once; the total then ends the list.
        const quint64 third = paging.startNext();
        QVERIFY(third != 0);
        QCOMPARE(paging.nextPage(), 3);
        list->append(items(21, 5));
        QVERIFY(paging.nextApplied(third, 5, list->count()));
        QVERIFY(paging.ended() && !paging.stopped());
        QVERIFY(!list->canFetchMore());
        QCOMPARE(paging.startNext(), quint64(0));

        // A new list while a page of the old one is on its way: the old page counts no more; a
        // failed new first page leaves the old list as it was, not stopped.
        paging.setCounters(3, 40, 25);
        const quint64 late = paging.startNext();
        const quint64 filter = paging.startFirst();
        QVERIFY(!paging.nextApplied(late, 10, 35));
        QVERIFY(!list->canFetchMore());
        QVERIFY(paging.failed(filter));
        QCOMPARE(paging.page(), 3);
        QVERIFY(list->canFetchMore());
        list->stopPaging(&owner);
    }

    // A list that outlives the pages showing it (the posts, the tickets): a page's view-model
    // destroyed while the list pages on leaves nothing that calls it, and a list shown by two
    // pages at once serves the one wired last, then the other once that one has gone.
    void pagingEndsWithThePageThatWiredIt()
    {
        QObject keeper;
        auto *list = makeList(&keeper);
        PagedList paging;
        QStringList asked;
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        list->setPaging(first.get(), &paging, [&] { asked << QStringLiteral("first"); });
        list->setPaging(second.get(), &paging, [&] { asked << QStringLiteral("second"); });
        list->fetchMore();
        second.reset();
        QVERIFY(list->canFetchMore());
        list->fetchMore();
        first.reset();
        QVERIFY(!list->canFetchMore());
        list->fetchMore();
        QCOMPARE(asked, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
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
