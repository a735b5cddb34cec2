#include "EventHook.h"

TEventHook::TEventHook(QObject* owner, THandler handler)
    : QObject(owner), m_handler(std::move(handler))
{
}

void TEventHook::Install(QObject* watched, QObject* owner, THandler handler)
{
    // Owned by `owner`; a filter that dies first is dropped by the object it watched.
    watched->installEventFilter(new TEventHook(owner, std::move(handler)));
}

bool TEventHook::eventFilter(QObject* watched, QEvent* event)
{
    return m_handler(watched, event) || QObject::eventFilter(watched, event);
}
