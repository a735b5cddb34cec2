#pragma once
// One job that looks at the events of one object, in a filter of its own: each job says what it
// watches, and none runs for events that are not its concern.
#include <QObject>

#include <functional>

class TEventHook : public QObject
{
public:
    // Gives true when the event was taken and goes no further.
    using THandler = std::function<bool(QObject* watched, QEvent* event)>;

    // Watches `watched` (the application: the events of every widget) for as long as `owner`
    // lives.
    static void Install(QObject* watched, QObject* owner, THandler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEventHook(QObject* owner, THandler handler);
    THandler m_handler;
};
