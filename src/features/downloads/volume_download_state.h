#pragma once

#include "features/books/book_records.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One volume of a book as the download queue sees it, for the book page: whether it is in the
// queue, its state and percent, and the text its button shows meanwhile.
class VolumeDownloadState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant book READ book WRITE setBook NOTIFY inputsChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY inputsChanged)
    Q_PROPERTY(QString sectionName READ sectionName WRITE setSectionName NOTIFY inputsChanged)
    // In the queue and not done yet.
    Q_PROPERTY(bool active READ active NOTIFY stateChanged)
    // DownloadQueue::State as a number; -1 when not in the queue.
    Q_PROPERTY(int state READ state NOTIFY stateChanged)
    Q_PROPERTY(int percent READ percent NOTIFY stateChanged)
    // What the book page's button says while the volume is in the queue ("45%" while it
    // downloads with a known size).
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
public:
    explicit VolumeDownloadState(QObject *parent = nullptr);

    QVariant book() const { return QVariant::fromValue(m_book); }
    void setBook(const QVariant &book);
    int volume() const { return m_volume; }
    void setVolume(int volume);
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString &name);

    bool active() const;
    int state() const;
    int percent() const;
    QString text() const;

Q_SIGNALS:
    void inputsChanged();
    void stateChanged();
    // The volume is in the library now.
    void downloaded();

private:
    BookEntityPtr m_book;
    int m_volume = 0;
    QString m_sectionName;
};
