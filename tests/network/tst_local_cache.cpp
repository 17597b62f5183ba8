/*
 * Checks how lists of models are kept as text in the preferences store and how a use case reports
 * them. A model goes through its toJson into one JSON array under a key, and comes back through
 * fromJson when the key is read. Tests that look at the stored text or spoil it go through
 * PreferencesStore itself. Each test works in its own TestEnv, with the store in a file under its
 * root.
 */
#include "core/services/local_cache.h"
#include "core/services/preferences_store.h"
#include "core/usecases/usecase.h"
#include "support/testenv.h"

#include <QCoroTask>
#include <QtTest>

namespace {
// A wire record of the shape every feature's models have.
struct NoteModel {
    QString title;
    int pages = 0;

    QJsonObject toJson() const { return {{"title", title}, {"pages", pages}}; }
    // A missing or wrongly typed key does not fail here: QJsonValue falls back to an empty title
    // and 0 pages.
    static NoteModel fromJson(const QJsonObject &json)
    {
        return {json.value("title").toString(), json.value("pages").toInt()};
    }
    bool operator==(const NoteModel &) const = default;
};

class ListNotesUseCase : public UseCase<QList<NoteModel>, NoParams>
{
public:
    // Keeps a reference, so the store must outlive the use case.
    explicit ListNotesUseCase(PreferencesStore &store) : m_store(store) {}
    QCoro::Task<Result<QList<NoteModel>>> call(NoParams) override
    {
        co_return Result<QList<NoteModel>>::success(LocalCache::readModels<NoteModel>(m_store, "notes"));
    }

private:
    PreferencesStore &m_store;
};
} // namespace

class TestLocalCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so each starts with a newly built
    // environment.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    void aKeyNeverWrittenReadsAsAnEmptyList()
    {
        PreferencesStore store(m_env->root() + QStringLiteral("/prefs.sqlite"));
        QVERIFY(LocalCache::readList(store, QStringLiteral("cached_sections")).isEmpty());
        QVERIFY(LocalCache::readModels<NoteModel>(store, QStringLiteral("cached_sections")).isEmpty());
        QVERIFY(!store.contains(QStringLiteral("cached_sections")));
    }

    void modelsRoundTripAsOneJsonArrayText()
    {
        const QString path = m_env->root() + QStringLiteral("/prefs.sqlite");
        const QList<NoteModel> notes{{QStringLiteral("ڕیاض الصالحین"), 420}, {QStringLiteral("نوێژ"), 12}};
        {
            // The inner scope destroys this store before the second opens the same path, so the
            // notes are read back from the file and not from this object's memory.
            PreferencesStore store(path);
            LocalCache::storeModels(store, QStringLiteral("notes"), notes);
        }
        PreferencesStore store(path);
        const QJsonDocument stored = QJsonDocument::fromJson(store.getString(QStringLiteral("notes"))->toUtf8());
        QVERIFY(stored.isArray());
        QCOMPARE(stored.array().size(), 2);
        QCOMPARE(LocalCache::readModels<NoteModel>(store, QStringLiteral("notes")), notes);

        // A new list replaces the old one; an empty list is stored as such.
        LocalCache::storeModels(store, QStringLiteral("notes"), QList<NoteModel>{notes.last()});
        QCOMPARE(LocalCache::readModels<NoteModel>(store, QStringLiteral("notes")), QList<NoteModel>{notes.last()});
        LocalCache::storeModels(store, QStringLiteral("notes"), QList<NoteModel>{});
        // Both an empty list and an absent key read as empty; contains() is what tells them apart.
        QVERIFY(store.contains(QStringLiteral("notes")));
        QVERIFY(LocalCache::readModels<NoteModel>(store, QStringLiteral("notes")).isEmpty());
    }

    // An absent key is an empty list, but text that is there must be an array of objects: neither
    // an object wrapping a list nor [1,2] will do.
    void textThatIsNotAListOfObjectsThrows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("object") << QStringLiteral("{\"data\":[]}");
        QTest::newRow("not JSON") << QStringLiteral("[{\"title\":");
        QTest::newRow("empty text") << QString();
        QTest::newRow("array of numbers") << QStringLiteral("[1,2]");
    }
    void textThatIsNotAListOfObjectsThrows()
    {
        QFETCH(QString, text);
        PreferencesStore store(m_env->root() + QStringLiteral("/prefs.sqlite"));
        store.setString(QStringLiteral("notes"), text);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, LocalCache::readModels<NoteModel>(store, QStringLiteral("notes")));
    }

    void resultHoldsDataOrAFailure()
    {
        const auto empty = Result<QList<NoteModel>>::success({});
        QVERIFY(empty.hasData());
        QVERIFY(empty.data().isEmpty());
        QVERIFY(!empty.failure());

        const auto failed = Result<QList<NoteModel>>::failure(std::make_shared<ServerFailure>());
        QVERIFY(!failed.hasData());
        QCOMPARE(failed.failure()->message(), QStringLiteral("Server Failure"));
        // The kind of a failure survives in the result, so a caller can tell it by a cast as well
        // as by its message.
        QVERIFY(dynamic_cast<const ServerFailure *>(failed.failure().get()));

        // A result awaited through a use case: an empty cache is still a success.
        PreferencesStore store(m_env->root() + QStringLiteral("/prefs.sqlite"));
        ListNotesUseCase useCase(store);
        const Result<QList<NoteModel>> result = QCoro::waitFor(useCase.call(NoParams{}));
        QVERIFY(result.hasData());
        QVERIFY(result.data().isEmpty());
    }

private:
    std::optional<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestLocalCache)
#include "tst_local_cache.moc"
