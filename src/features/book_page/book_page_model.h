#pragma once

#include "features/books/book_records.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The book page: one catalogue book with its cover, counters, volumes, people, description and
// facts, and what the reader does with it (download or read the selected volume, copy, share
// or show its web link). Every text and flag the page shows is decided here.
//
// Whether the selected volume is in the local library is asked when the page opens, when a
// volume is chosen and after a download; an answer counts only while it belongs to the latest
// question (the volume it was asked for is still the selected one).
class BookPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The shared BookEntity (from a card or the link loader).
    Q_PROPERTY(QVariant book READ book WRITE setBook NOTIFY bookChanged)
    Q_PROPERTY(int sectionId READ sectionId WRITE setSectionId NOTIFY bookChanged)
    // The section's name ("" when the section is not in the loaded list).
    Q_PROPERTY(QString sectionName READ sectionName WRITE setSectionName NOTIFY bookChanged)

    Q_PROPERTY(qint64 bookId READ bookId NOTIFY bookChanged)
    Q_PROPERTY(QString name READ name NOTIFY bookChanged)
    // The cover's address when it is a web address, else empty (the placeholder shows).
    Q_PROPERTY(QUrl cover READ cover NOTIFY bookChanged)
    Q_PROPERTY(int downloadNumber READ downloadNumber NOTIFY countsChanged)
    Q_PROPERTY(int onlineViews READ onlineViews NOTIFY bookChanged)
    // "بەرگی 1", "بەرگی 2", … when the book has more than one volume, else empty (no chips).
    Q_PROPERTY(QStringList volumeLabels READ volumeLabels NOTIFY bookChanged)
    Q_PROPERTY(int selected READ selected NOTIFY selectionChanged)
    // The selected volume is in the local library: "Reading" in place of "Download".
    Q_PROPERTY(bool downloaded READ downloaded NOTIFY selectionChanged)
    // The selected volume is downloading (its button waits).
    Q_PROPERTY(bool downloading READ downloading NOTIFY selectionChanged)
    // The selected volume has a link to download.
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY selectionChanged)
    // The book has a volume to download at all (a book without links shows no Download).
    Q_PROPERTY(bool hasVolumes READ hasVolumes NOTIFY bookChanged)

    Q_PROPERTY(bool hasAuthor READ hasAuthor NOTIFY bookChanged)
    Q_PROPERTY(int authorId READ authorId NOTIFY bookChanged)
    Q_PROPERTY(QString authorName READ authorName NOTIFY bookChanged)
    Q_PROPERTY(bool hasTranslator READ hasTranslator NOTIFY bookChanged)
    Q_PROPERTY(int translatorId READ translatorId NOTIFY bookChanged)
    Q_PROPERTY(QString translatorName READ translatorName NOTIFY bookChanged)
    Q_PROPERTY(QString description READ description NOTIFY bookChanged)

    // The size fact: "<pages> لاپەڕە" with at most one volume, else "<volumes> بەرگ", in the
    // current language; its icon "page.png" or "books.png".
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY textsChanged)
    Q_PROPERTY(QString sizeIcon READ sizeIcon NOTIFY bookChanged)
    // year/month/day without leading zeros.
    Q_PROPERTY(QString dateText READ dateText NOTIFY bookChanged)
    // The book's language in the current language.
    Q_PROPERTY(QString languageText READ languageText NOTIFY textsChanged)

    // The book's web link; empty for a book without a link name (copy, share and QR are off).
    Q_PROPERTY(QString webLink READ webLink NOTIFY bookChanged)
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY bookChanged)
public:
    explicit BookPageModel(QObject *parent = nullptr);

    QVariant book() const { return QVariant::fromValue(m_book); }
    void setBook(const QVariant &book);
    void setBookEntity(BookEntityPtr book);
    BookEntityPtr bookEntity() const { return m_book; }
    int sectionId() const { return m_sectionId; }
    void setSectionId(int id);
    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString &name);

    qint64 bookId() const { return m_book ? m_book->id : 0; }
    QString name() const { return m_book ? m_book->name : QString(); }
    QUrl cover() const;
    int downloadNumber() const { return m_book ? m_book->downloadNumber : 0; }
    int onlineViews() const { return m_book ? m_book->onlineViews : 0; }
    QStringList volumeLabels() const;
    int selected() const { return m_selected; }
    bool downloaded() const { return m_downloaded; }
    bool downloading() const;
    bool canDownload() const;
    bool hasAuthor() const { return m_book && m_book->authorId.has_value(); }
    int authorId() const { return hasAuthor() ? *m_book->authorId : 0; }
    QString authorName() const;
    bool hasTranslator() const { return m_book && m_book->translatorId.has_value(); }
    int translatorId() const { return hasTranslator() ? *m_book->translatorId : 0; }
    QString translatorName() const;
    QString description() const { return m_book ? m_book->description : QString(); }
    QString sizeText() const;
    QString sizeIcon() const;
    QString dateText() const;
    QString languageText() const;
    QString webLink() const;
    bool hasLink() const { return !webLink().isEmpty(); }
    bool hasVolumes() const { return m_book && !m_book->links.isEmpty(); }

    // Makes volume `index` the selected one and asks whether it is downloaded.
    Q_INVOKABLE void select(int index);
    // Asks again whether the selected volume is downloaded (after a download).
    Q_INVOKABLE void check();
    // The read action: the library's record of the selected volume, handed to openVolume();
    // nothing when there is none.
    Q_INVOKABLE void read();
    // The web link on the clipboard, said by message().
    Q_INVOKABLE void copyLink();
    // The web link to the system's share dialog (or the clipboard, said by message()).
    Q_INVOKABLE void share();

    // The question behind check(); completes once its answer is applied or dropped.
    QCoro::Task<> checkSelected();
    QCoro::Task<> readSelected();

Q_SIGNALS:
    void bookChanged();
    void countsChanged();
    void selectionChanged();
    void textsChanged();
    void message(const QString &text);
    // The record of the selected volume: the page opens it.
    void openVolume(int recordId, const QString &filePath);

private:
    BookEntityPtr m_book;
    int m_sectionId = 0;
    QString m_sectionName;
    int m_selected = 0;
    bool m_downloaded = false;
    quint64 m_checks = 0; // questions asked; only the latest one's answer is applied
};
