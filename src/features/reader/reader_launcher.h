#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Where a downloaded volume opens: in the built-in reader, or, with the switch "pdf" ("Second
// PDF") on, in the system's PDF application. QML sees it as `ReaderLauncher`.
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

    // Decides where `filePath` opens, and opens it in the system's application when that is
    // the place.
    Q_INVOKABLE static Choice openVolume(const QString &filePath);
};
