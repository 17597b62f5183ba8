#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>

// The provider registry: every shared object of the process is created here on first use
// and lives until the registry goes (the end of the process; tests reset it between cases).
// Each entry is declared next to the class it serves, as a function `fooProvider()`.
class ProviderRegistry : public QObject
{
    Q_OBJECT
public:
    static ProviderRegistry &instance();
    // Drops every entry (tests). Entries are destroyed newest first, so an entry never
    // outlives what it was built from.
    static void reset();
    ~ProviderRegistry() override;

    // Returns the entry called `name`, creating it with `make` the first time.
    template <typename T> T *entry(const char *name, const std::function<T *()> &make)
    {
        if (QObject *existing = m_entries.value(QByteArray(name)))
            return static_cast<T *>(existing);
        T *created = make();
        created->setParent(this);
        m_entries.insert(QByteArray(name), created);
        m_order.append(created);
        return created;
    }

Q_SIGNALS:
    // reset() is about to drop the entries, which all still stand: pending work that holds
    // entries ends now.
    void aboutToReset();

private:
    QHash<QByteArray, QObject *> m_entries;
    QList<QObject *> m_order;
};
