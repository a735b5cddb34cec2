#include "ListNav.h"

#include "Codec.h"
#include "InputGuard.h"
#include "Paths.h"
#include "Prompts.h"
#include "VTNErrors.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QResizeEvent>
#include <QShortcut>
#include <algorithm>

// The pictures live in a static library, whose resource object the linker would otherwise drop.
static void initListNavResources()
{
    Q_INIT_RESOURCE(listnav);
}

namespace {
constexpr int MinButtonWidth = 20;
constexpr int MinButtonHeight = 18;

struct TButtonInfo
{
    const char* Name; // the picture's resource is "QHT_LNQB_" + Name
    const char* Hint;
    QKeyCombination Key;
};

// Keys that no edit box, memo or drop-down list of the page claims for itself (Ctrl+Home,
// Ctrl+End and Ctrl+Insert move or copy in an edit box; Alt+Down opens a drop-down list).
constexpr std::array<TButtonInfo, ListNavButtonCount> ButtonInfo{{
    {"FIRST", "First", Qt::ALT | Qt::Key_Home},
    {"PRIOR", "Prior", Qt::CTRL | Qt::Key_PageUp},
    {"NEXT", "Next", Qt::CTRL | Qt::Key_PageDown},
    {"LAST", "Last", Qt::ALT | Qt::Key_End},
    {"ADD", "Add", Qt::ALT | Qt::Key_Insert},
    {"DELETE", "Delete", Qt::ALT | Qt::Key_Delete},
    {"CANCEL", "Cancel", QKeyCombination(Qt::Key_Escape)},
    {"APPLY", "Apply", Qt::CTRL | Qt::Key_S},
    {"MOVE_UP", "Move up", Qt::CTRL | Qt::SHIFT | Qt::Key_Up},
    {"MOVE_DOWN", "Move down", Qt::CTRL | Qt::SHIFT | Qt::Key_Down},
}};

// Two pictures side by side, the enabled one on the left: the glyph count of 2.
QIcon strippedIcon(const QString& resource, QSize& pictureSize)
{
    const QPixmap strip(resource);
    const int half = strip.width() / 2;
    pictureSize = QSize(half, strip.height());
    QIcon icon;
    icon.addPixmap(strip.copy(0, 0, half, strip.height()), QIcon::Normal);
    icon.addPixmap(strip.copy(half, 0, half, strip.height()), QIcon::Disabled);
    return icon;
}

// Sets a flag for the life of a scope, and clears it also when an owner's event throws, so
// that a failed move never leaves the navigator stuck in a state no button can end.
template <class T> class TRestore
{
public:
    TRestore(T& target, T during, T after) : m_target(target), m_after(after) { m_target = during; }
    ~TRestore() { m_target = m_after; }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& m_target;
    T m_after;
};
} // namespace

TListNavButton::TListNavButton(TListNavigateBtn index, QWidget* parent)
    : QToolButton(parent), m_index(index)
{
    const TButtonInfo& info = ButtonInfo[static_cast<std::size_t>(index)];
    setObjectName(QStringLiteral("ListNavBtn_") + QLatin1String(info.Name));
    setToolTip(QLatin1String(info.Hint) + QStringLiteral(" (") +
               ShortcutKey(index).toString(QKeySequence::NativeText) + QLatin1Char(')'));
    setAccessibleName(QLatin1String(info.Hint));
    // Tab reaches it; a click, as on a speed button, leaves the focus in the field being edited.
    setFocusPolicy(Qt::TabFocus);
    QSize pictureSize;
    setIcon(strippedIcon(QStringLiteral(":/listnav/QHT_LNQB_") + QLatin1String(info.Name) +
                             QStringLiteral(".png"),
                         pictureSize));
    setIconSize(pictureSize);
}

QKeySequence ShortcutKey(TListNavigateBtn button)
{
    return QKeySequence(ButtonInfo[static_cast<std::size_t>(button)].Key);
}

TListNavLayout ComputeListNavLayout(int width, int height, bool aligned)
{
    TListNavLayout layout;
    int w = std::max(width, ListNavButtonCount * MinButtonWidth);
    const int h = std::max(height, MinButtonHeight);
    const int buttonWidth = w / ListNavButtonCount;
    if (!aligned)
        w = ListNavButtonCount * buttonWidth;
    const int spare = w - ListNavButtonCount * buttonWidth;
    // The running value hands the spare pixels out evenly along the row.
    int running = ListNavButtonCount / 2;
    int x = 0;
    for (std::size_t i = 0; i < layout.Buttons.size(); ++i) {
        int extra = 0;
        if (spare != 0) {
            running -= spare;
            if (running < 0) {
                running += ListNavButtonCount;
                extra = 1;
            }
        }
        layout.Buttons[i] = QRect(x, 0, buttonWidth + extra, h);
        x += buttonWidth + extra;
    }
    layout.Width = w;
    layout.Height = h;
    return layout;
}

TListNavigator::TListNavigator(QWidget* parent) : QFrame(parent)
{
    initListNavResources();
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(ListNavButtonCount * MinButtonWidth, MinButtonHeight);
    for (int i = 0; i < ListNavButtonCount; ++i) {
        const auto index = static_cast<TListNavigateBtn>(i);
        auto* button = new TListNavButton(index, this);
        button->setGeometry(MinButtonWidth * i, 0, MinButtonWidth, MinButtonHeight);
        connect(button, &QToolButton::clicked, this,
                [this, index] { Guarded(this, [this, index] { ButtonClick(index); }); });
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    resize(250, 25);
    applyLayout();
    UpdateButtons();
    SetShortcutScope(parent ? parent : this);
}

void TListNavigator::SetShortcutScope(QWidget* scope)
{
    for (const QPointer<QShortcut>& shortcut : m_shortcuts)
        delete shortcut.data();
    m_shortcuts.clear();
    for (int i = 0; i < ListNavButtonCount; ++i) {
        const auto index = static_cast<TListNavigateBtn>(i);
        auto* shortcut = new QShortcut(ShortcutKey(index), scope);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // A key acts as a press of its button, and only while that button can be pressed.
        connect(shortcut, &QShortcut::activated, this, [this, index] {
            // A key meant for an open drop-down list or menu reaches this shortcut too: it
            // only closes that pop-up, as it would anywhere else.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                return;
            }
            if (KeyPressedInPopup())
                return;
            TListNavButton* button = Buttons(index);
            if (!button->isEnabled() || !button->isVisible())
                return;
            if (index == TListNavigateBtn::CANCEL && OnCancelKey) {
                bool goOn = false;
                Guarded(this, [this, &goOn] { goOn = OnCancelKey(); });
                if (!goOn || !button->isEnabled())
                    return;
            }
            button->click();
        });
        m_shortcuts.push_back(shortcut);
    }
}

void TListNavigator::SetKeyTakenByOwner(TListNavigateBtn button)
{
    const auto at = static_cast<std::size_t>(button);
    if (at < m_shortcuts.size() && m_shortcuts[at])
        m_shortcuts[at]->setEnabled(false);
}

TListNavigator::~TListNavigator() = default;

void TListNavigator::SetList(std::unique_ptr<TListNavList> list)
{
    if (!list)
        return;
    m_list = std::move(list);
    m_current = m_list->Count() > 0 ? 0 : -1;
    UpdateButtons();
}

void TListNavigator::SetCurrent(int value)
{
    m_current = value;
    UpdateButtons();
    if (OnCurrentChanged)
        OnCurrentChanged(*this, m_current);
}

void TListNavigator::BeginEdit()
{
    if (!m_moving && m_state == TListNavState::Browsing) {
        m_state = TListNavState::Editing;
        UpdateButtons();
    }
}

void TListNavigator::Reset()
{
    m_state = TListNavState::Browsing;
    UpdateButtons();
}

void TListNavigator::UpdateButtons()
{
    using B = TListNavigateBtn;
    std::array<bool, ListNavButtonCount> enabled{};
    if (m_list) {
        const int n = m_list->Count();
        const int c = m_current;
        const bool browsing = m_state == TListNavState::Browsing;
        const bool back = c > 0 && browsing;
        const bool forward = c >= 0 && c < n - 1 && browsing;
        auto set = [&enabled](B b, bool on) { enabled[static_cast<std::size_t>(b)] = on; };
        set(B::FIRST, back);
        set(B::PRIOR, back);
        set(B::NEXT, forward);
        set(B::LAST, forward);
        set(B::ADD, browsing);
        set(B::DELETE, n > 0 && browsing);
        set(B::CANCEL, !browsing);
        set(B::APPLY, !browsing);
        set(B::MOVE_UP, back);
        set(B::MOVE_DOWN, forward);
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setEnabled(enabled[i]);
}

void TListNavigator::checkIndex(int index) const
{
    if (!m_list || index < 0 || index >= m_list->Count())
        throw EVTNError("List index out of bounds");
}

void TListNavigator::moveTo(int value)
{
    TRestore<bool> moving(m_moving, true, false);
    SetCurrent(value);
}

void TListNavigator::ButtonClick(TListNavigateBtn button)
{
    using B = TListNavigateBtn;
    const int countBefore = m_list ? m_list->Count() : 0;
    if (OnClicking) {
        try {
            OnClicking(*this, button);
        } catch (const EVTNAbort&) {
            return;
        } catch (const EVTNError& e) {
            Prompts().ShowMessage(this, MessageToQ(e.what()));
            return;
        }
    }
    const int c = m_current;
    switch (button) {
    case B::FIRST:
        checkIndex(0);
        moveTo(0);
        break;
    case B::PRIOR:
        checkIndex(c - 1);
        moveTo(c - 1);
        break;
    case B::NEXT:
        checkIndex(c + 1);
        moveTo(c + 1);
        break;
    case B::LAST:
        checkIndex(m_list ? m_list->Count() - 1 : -1);
        moveTo(m_list->Count() - 1);
        break;
    case B::ADD:
        // The owner makes the item in OnClicking. Without a new item, going on would put an
        // existing item in the adding state, and CANCEL would then free it.
        if (!m_list || m_list->Count() == 0 || m_list->Count() <= countBefore)
            throw EVTNError("Create object on OnClicking event");
        checkIndex(c + 1);
        m_state = TListNavState::Adding;
        SetCurrent(c + 1);
        break;
    case B::DELETE: {
        checkIndex(c);
        m_list->Delete(c);
        TRestore<bool> moving(m_moving, true, false);
        SetCurrent(c >= m_list->Count() ? c - 1 : c);
        break;
    }
    case B::CANCEL:
        if (m_state == TListNavState::Adding) {
            checkIndex(c);
            m_list->Delete(c);
            // The added item is gone: whatever the owner's event does, this is browsing again.
            TRestore<TListNavState> state(m_state, m_state, TListNavState::Browsing);
            if (c >= m_list->Count())
                moveTo(c - 1);
            else
                SetCurrent(c);
        } else {
            TRestore<TListNavState> state(m_state, m_state, TListNavState::Browsing);
            SetCurrent(c);
        }
        break;
    case B::APPLY:
        m_state = TListNavState::Browsing;
        break;
    case B::MOVE_UP: {
        checkIndex(c);
        checkIndex(c - 1);
        TRestore<bool> moving(m_moving, true, false);
        m_list->Exchange(c, c - 1);
        SetCurrent(c - 1);
        break;
    }
    case B::MOVE_DOWN: {
        checkIndex(c);
        checkIndex(c + 1);
        TRestore<bool> moving(m_moving, true, false);
        m_list->Exchange(c, c + 1);
        SetCurrent(c + 1);
        break;
    }
    }
    UpdateButtons();
    if (OnClicked)
        OnClicked(*this, button);
}

TListNavButton* TListNavigator::Buttons(TListNavigateBtn button) const
{
    return m_buttons[static_cast<std::size_t>(button)];
}

void TListNavigator::SetAlign(bool alignedToParent)
{
    if (m_align == alignedToParent)
        return;
    m_align = alignedToParent;
    applyLayout();
}

void TListNavigator::SetBounds(int left, int top, int width, int height)
{
    const TListNavLayout layout = ComputeListNavLayout(width, height, m_align);
    setGeometry(left, top, layout.Width, layout.Height);
    applyLayout();
}

QSize TListNavigator::sizeHint() const
{
    return QSize(250, 25);
}

QSize TListNavigator::minimumSizeHint() const
{
    return QSize(ListNavButtonCount * MinButtonWidth, MinButtonHeight);
}

void TListNavigator::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    applyLayout();
}

void TListNavigator::applyLayout()
{
    const TListNavLayout layout = ComputeListNavLayout(width(), height(), m_align);
    if (layout.Width != width() || layout.Height != height())
        resize(layout.Width, layout.Height); // a visible control lays out again from here
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(layout.Buttons[i]);
}
