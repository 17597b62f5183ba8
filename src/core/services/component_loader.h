#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Makes one item from a component and sizes it as Loader does: a size given to the loader goes to
// the item; a size not given is taken from the item. Unlike Qt 6.4's Loader it also makes the
// components of files that declare `pragma ComponentBehavior: Bound` (Loader refuses them, as it
// wraps the item in a context of its own); those are made in the context they were declared in.
// The item may also come from a file (`source`, read when the item is first wanted, not with the
// page that holds the loader), its required properties given by `properties` (for the file's item
// only); a source takes precedence over `sourceComponent`.
class ComponentLoader : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY sourceComponentChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QVariantMap properties READ properties WRITE setProperties NOTIFY propertiesChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)
public:
    explicit ComponentLoader(QQuickItem *parent = nullptr);
    ~ComponentLoader() override;

    QQmlComponent *sourceComponent() const { return m_component; }
    void setSourceComponent(QQmlComponent *component);
    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QVariantMap properties() const { return m_properties; }
    void setProperties(const QVariantMap &properties);
    bool active() const { return m_active; }
    void setActive(bool active);
    QQuickItem *item() const { return m_item; }

Q_SIGNALS:
    void sourceComponentChanged();
    void sourceChanged();
    void propertiesChanged();
    void activeChanged();
    void itemChanged();
    // The item is made and its bindings are set.
    void loaded();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();
    QQmlComponent *component();
    void clear();
    void updateSize(bool loaderResized);

    QPointer<QQmlComponent> m_component;
    QUrl m_source;
    QVariantMap m_properties;
    QPointer<QQmlComponent> m_fileComponent; // made from m_source
    bool m_active = true;
    QPointer<QQuickItem> m_item;
    QPointer<QQmlContext> m_itemContext;
    bool m_updatingSize = false;
};
