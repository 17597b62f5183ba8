#include "app/providers.h"
#include "core/network/network_providers.h"
#include "core/registry/provider_registry.h"
#include "core/services/language.h"
#include "core/services/preferences_store.h"
#include "features/sections/section_notifier.h"
#include "features/sections/section_providers.h"
#include "features/sections/section_repository.h"
#include "support/coro.h"
#include "support/http_test_server.h"
#include "support/stand_in_service.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <optional>
#include <stdexcept>

using Status = SectionNotifier::Status;
using Reply = HttpTestServer::Reply;

// Lets QCOMPARE print both records as compact JSON when they differ. It stays outside the unnamed
// namespace so that the lookup by argument type finds it. The test library frees the returned
// string.
char *toString(const SectionModel &model)
{
    return QTest::toString(QJsonDocument(model.toJson()).toJson(QJsonDocument::Compact));
}

namespace {
const QByteArray kGetSections = "/public/api/getSections";

// Three sections in the order the service wants them shown, with "locked" as 0, 2 and 1 and a
// count written with a fraction, as the service sometimes does.
const QByteArray kAnswer = R"({
  "sections": [
    {"id": 3, "name": "فیقه", "language": "کوردی", "locked": 0, "orderSection": 1, "books_count": 12.0},
    {"id": 1, "name": "عقيدة", "language": "عەرەبی", "locked": 2, "orderSection": 2, "books_count": 4},
    {"id": 2, "name": "مێژوو", "language": "کوردی", "locked": 1, "orderSection": 3, "books_count": 0}
  ],
  "sliders": ["http://127.0.0.1/sliders/1.png", "http://127.0.0.1/sliders/2.png"]})";
// What kAnswer must turn into: the same order, 12.0 read as 12, and only the section with "locked"
// 1 locked. The 2 of section 1 counts as not locked.
const QList<SectionModel> kAnswerSections{
    {3, "فیقه", "کوردی", false, 1, 12}, {1, "عقيدة", "عەرەبی", false, 2, 4}, {2, "مێژوو", "کوردی", true, 3, 0}};
// The same sections as the cache keeps them.
const QByteArray kCachedSections = R"([
  {"id": 3, "name": "فیقه", "language": "کوردی", "locked": 0, "orderSection": 1, "books_count": 12},
  {"id": 1, "name": "عقيدة", "language": "عەرەبی", "locked": 0, "orderSection": 2, "books_count": 4},
  {"id": 2, "name": "مێژوو", "language": "کوردی", "locked": 1, "orderSection": 3, "books_count": 0}
])";

// A valid record that the data rows below change in one or more keys; kSectionModel is what it
// reads as unchanged.
const QJsonObject kSection{{"id", 5},     {"name", "فیقه"},    {"language", "کوردی"},
                           {"locked", 0}, {"orderSection", 1}, {"books_count", 12}};
const SectionModel kSectionModel{5, "فیقه", "کوردی", false, 1, 12};

// Takes the object by value, so the shared constant stays as it is. A key that exists is replaced
// and a new one is added.
QJsonObject with(QJsonObject json, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

QByteArray withoutKey(const QByteArray &answer, const QString &key)
{
    QJsonObject json = QJsonDocument::fromJson(answer).object();
    json.remove(key);
    return QJsonDocument(json).toJson();
}

// Turns entities back into models, so that lists can be compared with the expected ones and
// printed on failure.
QList<SectionModel> models(const QList<SectionEntity> &sections)
{
    QList<SectionModel> list;
    for (const SectionEntity &section : sections)
        list.append(SectionEntityToModel::toModel(section));
    return list;
}

QStringList links(const QList<SliderEntity> &sliders)
{
    QStringList list;
    for (const SliderEntity &slider : sliders)
        list.append(slider.link);
    return list;
}

// A key that is missing, or text that does not parse, gives an empty array just as a stored empty
// list does. To prove that nothing was stored, ask the preferences with contains instead.
QJsonArray cached(const QString &key)
{
    return QJsonDocument::fromJson(preferencesProvider()->getString(key).value_or(QString()).toUtf8()).array();
}

// Points the process's client at `base`.
void useService(const QUrl &base)
{
    qputenv("TOVREL_API_BASE", base.toEncoded());
}

// The probe reports no connection, and a service on this machine no longer counts as reachable.
void goOffline()
{
    setConnectivityProbeForTests(std::make_unique<FixedConnectivityProbe>(), false);
}
} // namespace

class TestSections : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well, so no row sees the caches or
    // providers of the one before.
    void init() { m_env.emplace(); }
    void cleanup()
    {
        // The environment is taken down while the address is still set, and the variable is then
        // removed so that the next test starts without it.
        m_env.reset();
        qunsetenv("TOVREL_API_BASE");
    }

    void readingASection_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<SectionModel>("expected");
        // The one record that differs from kSectionModel, for the rows whose "locked" has 1 as its
        // whole part.
        SectionModel locked = kSectionModel;
        locked.locked = true;
        QTest::newRow("whole numbers") << QJsonObject{} << kSectionModel;
        QTest::newRow("locked 1") << QJsonObject{{"locked", 1}} << locked;
        QTest::newRow("locked 2") << QJsonObject{{"locked", 2}} << kSectionModel;
        QTest::newRow("locked 1.9 is cut to 1") << QJsonObject{{"locked", 1.9}} << locked;
        QTest::newRow("locked 0.9 is cut to 0") << QJsonObject{{"locked", 0.9}} << kSectionModel;
        QTest::newRow("fractions are cut")
            << QJsonObject{{"id", 5.9}, {"orderSection", 1.5}, {"books_count", 12.0}} << kSectionModel;
    }
    void readingASection()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(SectionModel, expected);
        // The row's changes go over the full record, so a row needs to name only the keys it is
        // about.
        QCOMPARE(SectionModel::fromJson(with(kSection, changes)), expected);
        // What is written reads back as the same record.
        QCOMPARE(SectionModel::fromJson(expected.toJson()), expected);
    }

    void aSectionWithAMissingOrMistypedKeyIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("json");
        // One row for each key of the record, so a key added to kSection is covered without a
        // further row.
        for (const QString &key : kSection.keys()) {
            QJsonObject json = kSection;
            json.remove(key);
            QTest::addRow("without %s", qPrintable(key)) << json;
        }
        // From here every key is present but one has the wrong type. Numbers are not read from
        // text, true does not stand for 1, and null is refused like an absent key.
        QTest::newRow("id as text") << with(kSection, {{"id", "5"}});
        QTest::newRow("name as number") << with(kSection, {{"name", 7}});
        QTest::newRow("locked as true") << with(kSection, {{"locked", true}});
        QTest::newRow("books_count null") << with(kSection, {{"books_count", QJsonValue()}});
    }
    void aSectionWithAMissingOrMistypedKeyIsRefused()
    {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SectionModel::fromJson(json));
    }

    void anOnlineLoadPublishesTheAnswerOnceAndCachesIt_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("sliders");
        QTest::newRow("with sliders") << kAnswer
                                      << QStringList{"http://127.0.0.1/sliders/1.png",
                                                     "http://127.0.0.1/sliders/2.png"};
        // The sliders may be left out of the answer, unlike the keys of a section: the load still
        // succeeds with an empty list.
        QTest::newRow("without sliders") << withoutKey(kAnswer, "sliders") << QStringList{};
    }
    void anOnlineLoadPublishesTheAnswerOnceAndCachesIt()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, sliders);
        HttpTestServer server;
        server.setReply(kGetSections, Reply::json(answer));
        useService(server.url("/public/api/"));

        SectionNotifier *notifier = sectionNotifierProvider();
        // The first use has started the load but not finished it, which leaves time to attach the
        // spy before the result is published.
        QCOMPARE(notifier->status(), Status::Loading);
        QSignalSpy changed(notifier, &SectionNotifier::changed);
        QTRY_COMPARE(notifier->status(), Status::Data);
        // Sections and sliders arrive in a single signal, so a listener never sees the new
        // sections beside the old sliders.
        QCOMPARE(changed.count(), 1);

        QCOMPARE(models(notifier->sections()), kAnswerSections);
        QCOMPARE(links(notifier->sliders()), sliders);
        QCOMPARE(notifier->findById(2)->name, QStringLiteral("مێژوو"));
        QVERIFY(!notifier->findById(4));

        // Compared as parsed JSON, so spacing and key order do not matter. Section 1 was served
        // with "locked" 2 and is stored with 0, as the cache is written from the model and not
        // from the raw answer.
        QCOMPARE(cached("cached_sections"), QJsonDocument::fromJson(kCachedSections).array());
        QJsonArray cachedSliders;
        // The service sends plain links, while the cache keeps each one as an object with a "link"
        // key.
        for (const QString &link : sliders)
            cachedSliders.append(QJsonObject{{"link", link}});
        QCOMPARE(cached("cached_sliders"), cachedSliders);

        // One request without fields, and no second load however often the entry is used.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().body.isEmpty());
        // The provider hands back the same notifier, and ensureLoaded on one that has its data
        // leaves the status alone.
        QCOMPARE(sectionNotifierProvider(), notifier);
        notifier->ensureLoaded();
        QCOMPARE(notifier->status(), Status::Data);
        QCOMPARE(server.requests().size(), 1);
    }

    void offlineAfterAnOnlineRunTheSameSectionsAndSlidersAppear()
    {
        HttpTestServer server;
        server.setReply(kGetSections, Reply::json(kAnswer));
        useService(server.url("/public/api/"));
        SectionNotifier *online = sectionNotifierProvider();
        QTRY_COMPARE(online->status(), Status::Data);
        // Kept as raw text, so that the comparison at the end also notices a change in how the
        // caches are written.
        const std::optional<QString> cachedSections = preferencesProvider()->getString("cached_sections");
        const std::optional<QString> cachedSliders = preferencesProvider()->getString("cached_sliders");

        goOffline();
        // The provider's notifier is already loaded, so a second one is built by hand on the same
        // repository and local data source. Only the caches can then supply its data.
        SectionNotifier offline(sectionRepositoryProvider(), sectionLocalDataSourceProvider());
        const QList<SectionEntity> published = run(offline.build());

        QCOMPARE(offline.status(), Status::Data);
        QCOMPARE(models(published), kAnswerSections);
        QCOMPARE(models(offline.sections()), kAnswerSections);
        QCOMPARE(links(offline.sliders()), links(online->sliders()));
        // Still the single request of the online run: the offline load did not ask the service.
        QCOMPARE(server.requests().size(), 1);
        // The caches are written back as they were.
        QCOMPARE(preferencesProvider()->getString("cached_sections"), cachedSections);
        QCOMPARE(preferencesProvider()->getString("cached_sliders"), cachedSliders);
    }

    void offlineWithEmptyCachesTheListIsEmpty()
    {
        // The new environment has no stored sections or sliders. Being offline with nothing cached
        // counts as a successful load of empty lists, not as an error.
        goOffline();
        SectionNotifier *notifier = sectionNotifierProvider();
        QTRY_COMPARE(notifier->status(), Status::Data);
        QVERIFY(notifier->sections().isEmpty());
        QVERIFY(notifier->sliders().isEmpty());
    }

    void aFailedLoadPublishesAnErrorAndCachesNothing_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("status 500") << Reply::json(R"({"message":"Server Error"})", 500);
        QTest::newRow("malformed JSON") << Reply::json(R"({"sections": [)");
        QTest::newRow("JSON that is not an object") << Reply::json("[]");
        // The first section is valid and the second is not. One bad record fails the whole load,
        // so no partial list is published or stored.
        QTest::newRow("a section without books_count") << Reply::json(R"({"sections": [
            {"id": 1, "name": "a", "language": "کوردی", "locked": 0, "orderSection": 1, "books_count": 2},
            {"id": 2, "name": "b", "language": "کوردی", "locked": 0, "orderSection": 2}]})");
        QTest::newRow("a section that is not an object") << Reply::json(R"({"sections": [1]})");
        // An object with a "link" key is the cache's form of a slider; from the service only plain
        // text is accepted.
        QTest::newRow("a slider that is not a link") << Reply::json(R"({"sections": [], "sliders": [{"link": "x"}]})");
        QTest::newRow("connection dropped") << Reply::drop();
    }
    void aFailedLoadPublishesAnErrorAndCachesNothing()
    {
        QFETCH(Reply, reply);
        HttpTestServer server;
        server.setReply(kGetSections, reply);
        useService(server.url("/public/api/"));

        SectionNotifier *notifier = sectionNotifierProvider();
        QTRY_COMPARE(notifier->status(), Status::Error);
        QVERIFY(notifier->sections().isEmpty());
        QVERIFY(notifier->sliders().isEmpty());
        QVERIFY(!notifier->findById(1));
        // Asked with contains, since an empty list in the cache would later pass for a real answer
        // when offline.
        QVERIFY(!preferencesProvider()->contains("cached_sections"));
        QVERIFY(!preferencesProvider()->contains("cached_sliders"));
    }

    void theRepositoryLetsTheServiceErrorThrough()
    {
        HttpTestServer server;
        server.setReply(kGetSections, Reply::json("{}", 500));
        useService(server.url("/public/api/"));
        try {
            // run drives the coroutine to its end and throws its exception here. If nothing is
            // thrown, QFAIL on the next line records the failure and leaves the test.
            run(sectionRepositoryProvider()->getSections());
            QFAIL("the repository turned the error into a result");
        } catch (const std::runtime_error &error) {
            // The text is the repository's own message, not something taken from the reply, whose
            // body is an empty object.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Failed to load sections"));
        }
    }

    void theStandInServiceFillsTheCatalogue()
    {
        if (!StandInService::built())
            QSKIP("the stand-in service is not built");
        const StandInService service;
        QVERIFY(service.running());
        const QString origin = service.origin();
        useService(QUrl(service.apiBase()));

        SectionNotifier *notifier = sectionNotifierProvider();
        // A separate service answers here, so the wait is longer than the five seconds
        // QTRY_COMPARE allows by default.
        QTRY_COMPARE_WITH_TIMEOUT(notifier->status(), Status::Data, 10000);
        const QList<SectionEntity> &sections = notifier->sections();
        QVERIFY(sections.size() >= 8);
        for (const SectionEntity &section : sections)
            QVERIFY2(section.language == "کوردی" || section.language == "عەرەبی", qPrintable(section.language));
        // value_or avoids reading an empty optional when the service has no section 12.
        QVERIFY(notifier->findById(12).value_or(SectionEntity{}).locked);
        QVERIFY(!notifier->sliders().isEmpty());
        for (const SliderEntity &slider : notifier->sliders())
            QVERIFY2(slider.link.startsWith(origin + "/files/sliders/"), qPrintable(slider.link));
        // Only the sizes are compared, as the content belongs to the service; the exact stored
        // form is checked against kCachedSections above.
        QCOMPARE(cached("cached_sections").size(), sections.size());
        QCOMPARE(cached("cached_sliders").size(), notifier->sliders().size());
    }

private:
    // Optional so that init can build a new environment and cleanup can destroy it at a chosen
    // moment, since the test object itself lives through all the tests.
    std::optional<TestEnv> m_env;
};

// No window is needed, but the network and the polling need an event loop, which the core
// application provides.
QTEST_GUILESS_MAIN(TestSections)
#include "tst_sections.moc"
