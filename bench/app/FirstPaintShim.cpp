// Loaded into a program with LD_PRELOAD, ends it right after the first paint of its first window,
// whatever that window is. It hooks the application's start (a pre-routine of QCoreApplication)
// and watches every event through the application's event filter, so that it catches the paint
// however the program and Qt's own libraries were linked. The same shim ends the bare window and
// the wizard, so both starts are measured to the same point.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>

namespace {
class TFirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued behind the rest of this paint, the children's included; no clean-up, as
            // the start's cost ends here.
            QTimer::singleShot(0, qApp, []() { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

void watchFirstPaint()
{
    // Never freed: the process ends by _Exit.
    QCoreApplication::instance()->installEventFilter(new TFirstPaint);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)
