#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where a downloaded volume opens: in the system's PDF application, or, with the switch "pdf"
// ("Second PDF") on, in the built-in reader. QML sees it as `ReaderLauncher`.
class ReaderLauncher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum class Choice {
        BuiltIn, // the caller shows the reader page
        System,  // the system's application was asked to open it
        Failed,  // the system refused the request
    };
    Q_ENUM(Choice)

    using QObject::QObject;

    // Whether a volume opens in the built-in reader (the switch is on).
    Q_INVOKABLE static bool builtInFirst();
    // Decides where `filePath` opens, and opens it in the system's application when that is
    // the place.
    Q_INVOKABLE static Choice openVolume(const QString &filePath);
    // The other place: the one the switch does not choose (the card menu's extra row).
    Q_INVOKABLE static Choice openVolumeElsewhere(const QString &filePath);

private:
    static Choice openIn(bool builtIn, const QString &filePath);
};
