#pragma once

#include <QString>

// Options of the push-messaging service; the values are settings of the deployment.
struct PushMessagingOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    static PushMessagingOptions fromDeployment();
};

// The desktop has no push-messaging service. The program initialises it at start and uses
// nothing else of it, so this layer accepts its options and does nothing more.
class PushMessaging
{
public:
    static bool initialize(const PushMessagingOptions &options);
};
