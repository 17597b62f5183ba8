#include "core/services/component_loader.h"

#include <QQmlContext>
#include <QQmlInfo>

ComponentLoader::ComponentLoader(QQuickItem *parent) : QQuickItem(parent)
{
    // Focus given to the loader goes on to the item.
    setFlag(ItemIsFocusScope);
}

ComponentLoader::~ComponentLoader()
{
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
}

void ComponentLoader::setSourceComponent(QQmlComponent *component)
{
    if (component == m_component)
        return;
    m_component = component;
    Q_EMIT sourceComponentChanged();
    load();
}

void ComponentLoader::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    load();
}

void ComponentLoader::setProperties(const QVariantMap &properties)
{
    if (properties == m_properties)
        return;
    m_properties = properties;
    Q_EMIT propertiesChanged();
}

void ComponentLoader::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    load();
}

void ComponentLoader::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void ComponentLoader::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    if (newGeometry != oldGeometry)
        updateSize(true);
    QQuickItem::geometryChange(newGeometry, oldGeometry);
}

QQmlComponent *ComponentLoader::component()
{
    if (m_source.isEmpty())
        return m_component;
    // A relative address is of a file beside the one that declares the loader.
    const QQmlContext *context = qmlContext(this);
    const QUrl url = context ? context->resolvedUrl(m_source) : m_source;
    if (!m_fileComponent || m_fileComponent->url() != url) {
        delete m_fileComponent;
        m_fileComponent = new QQmlComponent(qmlEngine(this), url, QQmlComponent::PreferSynchronous, this);
    }
    return m_fileComponent;
}

void ComponentLoader::load()
{
    if (!isComponentComplete())
        return;
    clear();
    QQmlComponent *const made = m_active ? component() : nullptr;
    if (!made)
        return;
    if (!made->isReady()) {
        qmlWarning(this, made->errors());
        return;
    }

    QQmlContext *context = made->creationContext();
    if (!context)
        context = qmlContext(this);
    // A bound component runs in the context it was declared in; any other gets a context of its
    // own below that one, with the loader as its scope, as Loader gives it.
    if (!made->isBound()) {
        m_itemContext = new QQmlContext(context, this);
        m_itemContext->setContextObject(this);
        context = m_itemContext;
    }
    QObject *object = made->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        if (object) {
            made->completeCreate();
            delete object;
            qmlWarning(this) << "the component does not make an Item";
        } else {
            qmlWarning(this, made->errors());
        }
        delete m_itemContext;
        return;
    }
    if (made == m_fileComponent && !m_properties.isEmpty())
        made->setInitialProperties(item, m_properties);
    item->setParent(this);
    item->setParentItem(this);
    m_item = item;
    updateSize(true);
    const auto itemResized = [this] { updateSize(false); };
    connect(item, &QQuickItem::widthChanged, this, itemResized);
    connect(item, &QQuickItem::heightChanged, this, itemResized);
    connect(item, &QQuickItem::implicitWidthChanged, this, itemResized);
    connect(item, &QQuickItem::implicitHeightChanged, this, itemResized);
    made->completeCreate();
    // Finishing the item may have loaded another one in its place.
    if (m_item != item)
        return;
    Q_EMIT itemChanged();
    Q_EMIT loaded();
}

void ComponentLoader::clear()
{
    if (m_item) {
        // Not deleted at once: the item itself may have asked for the change.
        disconnect(m_item, nullptr, this, nullptr);
        m_item->setParentItem(nullptr);
        m_item->setVisible(false);
        m_item->deleteLater();
        m_item = nullptr;
        Q_EMIT itemChanged();
    }
    if (m_itemContext) {
        m_itemContext->deleteLater();
        m_itemContext = nullptr;
    }
}

void ComponentLoader::updateSize(bool loaderResized)
{
    if (!m_item)
        return;
    // A size given to the loader (set, bound or anchored) goes to the item.
    const bool setWidth = loaderResized && widthValid();
    const bool setHeight = loaderResized && heightValid();
    if (setWidth && setHeight)
        m_item->setSize(size());
    else if (setWidth)
        m_item->setWidth(width());
    else if (setHeight)
        m_item->setHeight(height());
    if (m_updatingSize)
        return;
    m_updatingSize = true;
    // Without a given size the loader is as large as the item; with one, it reports what the item
    // would like to be.
    setImplicitSize(widthValid() ? m_item->implicitWidth() : m_item->width(),
                    heightValid() ? m_item->implicitHeight() : m_item->height());
    m_updatingSize = false;
}
