#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a screen reader is told of a list loading (QML `LoadAnnouncement`, spoken through
// `LoadAnnouncer`): "loading" when it starts, and when it ends `doneText` (what the page now
// shows: its count, its "no data"), else "loaded". The end is said one turn of the event loop
// later, once the page's other bindings (the count, the failure) have taken the answer; a load
// that starts again meanwhile says nothing of the end before it, and a page that goes takes
// what it had to say with it.
class LoadAnnouncement : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(QString doneText READ doneText WRITE setDoneText NOTIFY doneTextChanged)
public:
    using QObject::QObject;

    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    QString doneText() const { return m_doneText; }
    void setDoneText(const QString &text);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void busyChanged();
    void doneTextChanged();
    // The words to say.
    void spoken(const QString &text);

private:
    void sayDone(quint64 load);

    bool m_busy = false;
    bool m_complete = false;
    QString m_doneText;
    // Counts the loads: an end said late belongs to the load it ended.
    quint64 m_load = 0;
};
