#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Saves a picture from the web into the user's Pictures folder, in its "tovrel" folder (the
// desktop asks no permission for it). It fetches through a picture manager of the image cache,
// under the same rules as every picture the program shows (addresses, redirects, the stall
// time-out, at most ImageCache::kMaxBytes); the answer must have status 200 and be a picture. The file name comes from
// the link, cleaned, and is made distinct (" (2)", " (3)", …) so that no picture already there is overwritten; the file
// appears only whole (written aside, then renamed).
class PictureSaver : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Saved,
        RefusedLink,
        NoAnswer,
        BadStatus,
        TooLarge,
        NotAPicture,
        FolderNotWritable,
        WriteFailed
    };
    Q_ENUM(Outcome)

    struct Saved {
        Outcome outcome = Outcome::NoAnswer;
        QString path; // the new file, when saved

        bool ok() const { return outcome == Outcome::Saved; }
    };

    static constexpr int maxNameLength = 120;
    // The quality pictures are written with (JPEG; PNG takes it as its compression).
    static constexpr int quality = 60;

    explicit PictureSaver(QObject *parent = nullptr);
    ~PictureSaver() override;

    QCoro::Task<Saved> save(QUrl link);
    // Tests shorten the stall time-out.
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }

    // <Pictures>/tovrel. TOVREL_PICTURES_DIR in the environment, or setPicturesRoot(), puts
    // it below another folder (tests, the tour).
    static QString folder();
    static void setPicturesRoot(const QString &root);

    // A plain file name made of `name` by FileNames::safeName, at most maxNameLength units of
    // the file system with a short extension kept; "picture" when nothing is left.
    static QString cleanFileName(const QString &name);
    // `name` in `dir`, or with " (2)", " (3)", … before its extension when taken.
    static QString distinctPath(const QString &dir, const QString &name);
    // The last segment of the link's path, percent-decoded.
    static QString nameFromLink(const QUrl &link);

private:
    QNetworkAccessManager *m_manager;
    int m_stallTimeoutMs = 0; // the image cache's own
};

// The registry entry: the process's one saver, so that a save goes on when the card that
// asked for it goes.
PictureSaver *pictureSaverProvider();

// Opens an http or https address in the user's browser; any other is refused (false).
bool openWebAddress(const QUrl &address);
