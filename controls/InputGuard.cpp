#include "InputGuard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// The time stamp of the last key pressed while a pop-up was shown, and whether the key being
// handled is that one: Qt hands one key press on as several events.
bool g_keyInPopup = false;
quint64 g_popupKeyTime = 0;

void notePopupKey(const QKeyEvent* key)
{
    if (QApplication::activePopupWidget()) {
        g_keyInPopup = true;
        g_popupKeyTime = key->timestamp();
    } else {
        // Events made by a program may carry no time: those are never taken for the same key.
        g_keyInPopup = g_keyInPopup && key->timestamp() != 0 && key->timestamp() == g_popupKeyTime;
    }
}

QWidget* textBoxOf(QObject* o)
{
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e;
    if (auto* p = qobject_cast<QPlainTextEdit*>(o))
        return p;
    if (auto* t = qobject_cast<QTextEdit*>(o))
        return t;
    return nullptr;
}

// The box a mouse event belongs to: a multi-line box gets its mouse through its viewport.
QWidget* textBoxUnderMouse(QObject* o)
{
    if (QWidget* box = textBoxOf(o))
        return qobject_cast<QLineEdit*>(box) ? box : nullptr;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->parentWidget())
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
    if (!area || area->viewport() != w)
        return nullptr;
    return textBoxOf(area);
}

bool readOnly(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->isReadOnly();
    if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        return p->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(box))
        return t->isReadOnly();
    return true;
}

QString clipboardText(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return QString();
    const QMimeData* data = clipboard->mimeData(mode);
    return data && data->hasText() ? data->text() : QString();
}

// Where a key types into something: a box, a list that searches as one types, a spin box.
bool takesTypedText(QObject* o)
{
    return textBoxOf(o) || qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractItemView*>(o) ||
           qobject_cast<QAbstractSpinBox*>(o);
}

void placeCursor(QWidget* box, const QPoint& at)
{
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->deselect();
        e->setCursorPosition(e->cursorPositionAt(at));
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        p->setTextCursor(p->cursorForPosition(at));
    } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
        t->setTextCursor(t->cursorForPosition(at));
    }
}

// The box's own menu, with its Paste going through the guard.
void showContextMenu(QWidget* box, const QPoint& local, const QPoint& global)
{
    QMenu* menu = nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(box))
        menu = e->createStandardContextMenu();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        menu = p->createStandardContextMenu(local);
    else if (auto* t = qobject_cast<QTextEdit*>(box))
        menu = t->createStandardContextMenu(local);
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        const bool paste =
            action->objectName() == QLatin1String("edit-paste") ||
            action->shortcut() == QKeySequence(QKeySequence::Paste) ||
            action->text().endsWith(
                QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText));
        if (!paste)
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(!readOnly(box) && !clipboardText(QClipboard::Clipboard).isEmpty());
        QPointer<QWidget> target(box);
        QObject::connect(action, &QAction::triggered, box, [target]() {
            if (target)
                GuardedPaste(target);
        });
    }
    // Not exec(): no nested event loop, and the menu goes when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}

class TInputGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            notePopupKey(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            if (!QApplication::activePopupWidget())
                g_keyInPopup = false;
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            notePopupKey(key);
            if (QWidget* box = textBoxOf(watched); box && key->matches(QKeySequence::Paste)) {
                GuardedPaste(box);
                return true;
            }
            // A shortcut that could act has acted before the key reaches a widget: what is left
            // of Alt with a letter is a shortcut that cannot act now, and it types nothing.
            const Qt::KeyboardModifiers mods = key->modifiers();
            if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) &&
                !key->text().isEmpty() && key->text().at(0).isPrint() && takesTypedText(watched))
                return true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // The middle button pastes the X selection, by the same unguarded way as Ctrl+V.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton)
                break;
            QWidget* box = textBoxUnderMouse(watched);
            if (!box)
                break;
            if (event->type() == QEvent::MouseButtonRelease && !readOnly(box) &&
                QGuiApplication::clipboard()->supportsSelection()) {
                const QString text = clipboardText(QClipboard::Selection);
                if (!text.isEmpty()) {
                    box->setFocus(Qt::MouseFocusReason);
                    placeCursor(box, box->mapFromGlobal(mouse->globalPosition().toPoint()));
                    GuardedPaste(box, QClipboard::Selection);
                }
            }
            return true;
        }
        case QEvent::ContextMenu: {
            QWidget* box = textBoxUnderMouse(watched);
            if (!box || box->contextMenuPolicy() != Qt::DefaultContextMenu)
                break;
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            showContextMenu(box, box->mapFromGlobal(menuEvent->globalPos()),
                            menuEvent->globalPos());
            return true;
        }
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallInputGuard()
{
    static QPointer<TInputGuard> guard;
    QCoreApplication* app = QCoreApplication::instance();
    if (guard || !app)
        return;
    guard = new TInputGuard(app);
    app->installEventFilter(guard);
}

bool KeyPressedInPopup()
{
    return g_keyInPopup;
}

bool GuardedPaste(QWidget* box, QClipboard::Mode mode)
{
    if (!box || readOnly(box))
        return false;
    const QString text = clipboardText(mode);
    if (text.isEmpty())
        return false;
    // Inserted as typing inserts it: a box's validator or guard judges it whole.
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->insert(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        p->insertPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(box))
        t->insertPlainText(text);
    return true;
}
