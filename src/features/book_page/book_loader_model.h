#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ApiClient;

// The book loader of a "/ktebakan/<name>" link: asks the service for the book by its link name
// ("findBookByLink" with the last segment of the path) with a client of its own, finds the
// book's section in the loaded section list (waiting for that list when it is still loading,
// as when the link started the program), then says found or not found.
class BookLoaderModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The link's whole path. The one request starts when the page is complete (or on start()).
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
public:
    explicit BookLoaderModel(QObject *parent = nullptr);
    ~BookLoaderModel() override;

    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool working() const { return m_working; }

    // Sends the request for the path, once.
    void start();
    // The whole load; completes once found() or notFound() was said.
    QCoro::Task<> getBook();

    void classBegin() override {}
    void componentComplete() override { start(); }

    // The part of the path after its last "/" ("/ktebakan/abc" gives "abc", "/ktebakan/" "").
    static QString nameOf(const QString &path);

Q_SIGNALS:
    void pathChanged();
    void workingChanged();
    // `book` holds the BookEntity to show, with its section.
    void found(const QVariant &book, int sectionId, const QString &sectionName);
    void notFound();

private:
    QString m_path;
    bool m_started = false;
    bool m_working = false;
    ApiClient *m_client = nullptr;
};
