#include "core/services/first_frame.h"

#include "core/registry/provider_registry.h"

FirstFrame *FirstFrame::instance()
{
    return ProviderRegistry::instance().entry<FirstFrame>("firstFrame", [] { return new FirstFrame; });
}

void FirstFrame::hold()
{
    m_holding = true;
}

void FirstFrame::shown()
{
    m_holding = false;
    // Work may give more work while it runs; that runs at once, as the gate is open.
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending &p : pending) {
        if (p.context)
            p.work();
    }
}

void FirstFrame::after(QObject *context, std::function<void()> work)
{
    if (!m_holding) {
        work();
        return;
    }
    m_pending.append({context, std::move(work)});
}
