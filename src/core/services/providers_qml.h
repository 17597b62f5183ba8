/*
 * Lets QML reach provider objects through a singleton whose property getters each forward to a
 * free function and keep no state here. CONSTANT covers the pointer, not what it points to: QML
 * reads it without expecting a change signal, so each function has to keep returning the same
 * object.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/registry/value_provider.h"
#include "core/services/stored_switch.h"

// QML's view of the shell's entries (`Providers.pageIndex.value`, …): the tab index and the
// stored switches of stored_switch.h.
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
    // Reading a pointer through a property, unlike returning one from an invokable method, does
    // not pass ownership to the QML engine, so its garbage collector leaves the provider alone.
    ValueProvider *pageIndex() const { return pageIndexProvider(); }
    ValueProvider *secPdf() const { return secPdfProvider(); }
    ValueProvider *secPdfDark() const { return secPdfDarkProvider(); }
    ValueProvider *allNotif() const { return allNotifProvider(); }
    ValueProvider *bookNotif() const { return bookNotifProvider(); }
    ValueProvider *postNotif() const { return postNotifProvider(); }
};
