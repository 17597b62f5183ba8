#pragma once

class QQmlNetworkAccessManagerFactory;
class QNetworkAccessManager;
class QObject;

// Every network picture of the program (covers, sliders, post pictures) goes through one disk
// cache in the per-user cache folder. A picture that is in the cache is shown from it, so
// pictures seen once are there offline too.
namespace ImageCache {
QQmlNetworkAccessManagerFactory *factory();
QNetworkAccessManager *createManager(QObject *parent);
} // namespace ImageCache
