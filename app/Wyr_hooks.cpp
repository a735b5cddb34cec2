// The window's watches over events: each job in a filter of its own (EventHook.h), and only the
// jobs that must see every control's events watch the whole application.
#include "Wyr_main.h"

#include "EventHook.h"
#include "Prompts.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace {
// From the first paint to the building of the pages not shown yet.
constexpr int IdleBuildDelayMs = 50;

// The one local ".wyr" or ".inf" file a drag carries, or an empty text.
QString droppedDescription(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().at(0).isLocalFile())
        return QString();
    const QString file = data->urls().at(0).toLocalFile();
    return file.endsWith(QStringLiteral(".wyr"), Qt::CaseInsensitive) ||
                   file.endsWith(QStringLiteral(".inf"), Qt::CaseInsensitive)
               ? file
               : QString();
}
} // namespace

void TFormVTNMain::installWindowHooks()
{
    // The pages not built yet follow once the window has settled on the screen, one per idle
    // turn of the event loop.
    TEventHook::Install(this, this, [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(IdleBuildDelayMs, &m_idleBuild, qOverload<>(&QTimer::start));
        }
        return false;
    });
    // A description dropped anywhere on the window opens, also over a field that would otherwise
    // take the file's name as text: so this one sees the drags over every control.
    TEventHook::Install(qApp, this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
            event->type() != QEvent::Drop)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file =
            w && w->window() == this ? droppedDescription(drop->mimeData()) : QString();
        if (file.isEmpty())
            return false;
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            // Not inside the drop: the open may ask a question.
            QTimer::singleShot(0, this, [this, file]() {
                Guarded(this, [this, &file]() { OpenDescriptionFile(file); });
            });
        }
        return true;
    });
    // The window sees F1 before any of its controls, whatever the shift keys.
    TEventHook::Install(qApp, this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!w || w->window() != this || key->key() != Qt::Key_F1)
            return false;
        FormKeyDown(key->key());
        return true;
    });
}
