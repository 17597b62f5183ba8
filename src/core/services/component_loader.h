#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Makes one item from a component and sizes it as Loader does: a size given to the loader goes to
// the item; a size not given is taken from the item. Unlike Qt 6.4's Loader it also makes the
// components of files that declare `pragma ComponentBehavior: Bound` (Loader refuses them, as it
// wraps the item in a context of its own); those are made in the context they were declared in.
class ComponentLoader : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY sourceComponentChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)
public:
    explicit ComponentLoader(QQuickItem *parent = nullptr);
    ~ComponentLoader() override;

    QQmlComponent *sourceComponent() const { return m_component; }
    void setSourceComponent(QQmlComponent *component);
    bool active() const { return m_active; }
    void setActive(bool active);
    QQuickItem *item() const { return m_item; }

Q_SIGNALS:
    void sourceComponentChanged();
    void activeChanged();
    void itemChanged();
    // The item is made and its bindings are set.
    void loaded();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();
    void clear();
    void updateSize(bool loaderResized);

    QPointer<QQmlComponent> m_component;
    bool m_active = true;
    QPointer<QQuickItem> m_item;
    QPointer<QQmlContext> m_itemContext;
    bool m_updatingSize = false;
};
