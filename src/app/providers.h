#pragma once

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "app/value_provider.h"

class LanguageController;
class MyApp;
class PreferencesStore;
class QQmlEngine;
class QJSEngine;

// The provider registry: every shared object of the process is created here on first use
// and lives until the registry goes (the end of the process; tests reset it between cases).
class ProviderRegistry : public QObject
{
    Q_OBJECT
public:
    static ProviderRegistry &instance();
    // Drops every entry (tests).
    static void reset();

    // Returns the entry called `name`, creating it with `make` the first time.
    template<typename T>
    T *entry(const char *name, const std::function<T *()> &make)
    {
        if (QObject *existing = m_entries.value(QByteArray(name)))
            return static_cast<T *>(existing);
        T *created = make();
        created->setParent(this);
        m_entries.insert(QByteArray(name), created);
        return created;
    }

private:
    QHash<QByteArray, QObject *> m_entries;
};

// Entries of the shell and the stored settings.
PreferencesStore *preferencesProvider();
LanguageController *languageProvider();
MyApp *myAppProvider();
ValueProvider *pageIndexProvider();
ValueProvider *secPdfProvider();
ValueProvider *secPdfDarkProvider();
ValueProvider *allNotifProvider();
ValueProvider *bookNotifProvider();
ValueProvider *postNotifProvider();

// QML's view of the shell's entries (`Providers.pageIndex.value`, …).
class ProvidersQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Providers)
    QML_SINGLETON
    Q_PROPERTY(ValueProvider *pageIndex READ pageIndex CONSTANT)
    Q_PROPERTY(ValueProvider *secPdf READ secPdf CONSTANT)
    Q_PROPERTY(ValueProvider *secPdfDark READ secPdfDark CONSTANT)
    Q_PROPERTY(ValueProvider *allNotif READ allNotif CONSTANT)
    Q_PROPERTY(ValueProvider *bookNotif READ bookNotif CONSTANT)
    Q_PROPERTY(ValueProvider *postNotif READ postNotif CONSTANT)
public:
    using QObject::QObject;
    ValueProvider *pageIndex() const { return pageIndexProvider(); }
    ValueProvider *secPdf() const { return secPdfProvider(); }
    ValueProvider *secPdfDark() const { return secPdfDarkProvider(); }
    ValueProvider *allNotif() const { return allNotifProvider(); }
    ValueProvider *bookNotif() const { return bookNotifProvider(); }
    ValueProvider *postNotif() const { return postNotifProvider(); }
};
