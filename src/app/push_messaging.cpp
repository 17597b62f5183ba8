/*
 * Fills the messaging options from build-time macros and accepts them unused.
 */
#include "app/push_messaging.h"

PushMessagingOptions PushMessagingOptions::fromDeployment()
{
    // The values are assigned by position, so their order must follow the struct's fields.
    return PushMessagingOptions{
        QStringLiteral(TOVREL_PUSH_API_KEY),        QStringLiteral(TOVREL_PUSH_APP_ID),
        QStringLiteral(TOVREL_PUSH_SENDER_ID),      QStringLiteral(TOVREL_PUSH_PROJECT_ID),
        QStringLiteral(TOVREL_PUSH_AUTH_DOMAIN),    QStringLiteral(TOVREL_PUSH_STORAGE_BUCKET),
        QStringLiteral(TOVREL_PUSH_MEASUREMENT_ID),
    };
}

bool PushMessaging::initialize(const PushMessagingOptions &)
{
    // Reports success whatever the options hold.
    return true;
}
