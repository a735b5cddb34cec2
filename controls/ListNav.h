#pragma once
// The list navigator: ten small buttons that walk, edit and reorder an in-memory list of owned
// objects. It knows nothing of the items; its owner makes new items and stores edited values
// through the navigator's three events.
#include <QFrame>
#include <QKeySequence>
#include <QPointer>
#include <QRect>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class TListNavigateBtn {
    FIRST,
    PRIOR,
    NEXT,
    LAST,
    ADD,
    DELETE,
    CANCEL,
    APPLY,
    MOVE_UP,
    MOVE_DOWN
};
inline constexpr int ListNavButtonCount = 10;

enum class TListNavState { Browsing, Editing, Adding };

// What the navigator needs of a list: its size, and removing (and freeing) and swapping items.
class TListNavList
{
public:
    virtual ~TListNavList() = default;
    virtual int Count() const = 0;
    // Frees the item at index and removes it; index is within 0 to Count() - 1.
    virtual void Delete(int index) = 0;
    // Both indexes are within 0 to Count() - 1.
    virtual void Exchange(int index1, int index2) = 0;
};

// Binds the navigator to a vector that owns its items, such as TVTNAuthorList::ItemList.
// The vector is referenced, not owned: it must outlive the adapter.
template <class T> class TListNavVector : public TListNavList
{
public:
    explicit TListNavVector(std::vector<std::unique_ptr<T>>& items) : m_items(items) {}
    int Count() const override { return static_cast<int>(m_items.size()); }
    void Delete(int index) override { m_items.erase(m_items.begin() + index); }
    void Exchange(int index1, int index2) override
    {
        std::swap(m_items[static_cast<std::size_t>(index1)],
                  m_items[static_cast<std::size_t>(index2)]);
    }

private:
    std::vector<std::unique_ptr<T>>& m_items;
};

class TListNavigator;

using TListNavClickEvent = std::function<void(TListNavigator& sender, TListNavigateBtn button)>;
using TListNavCurrentChangedEvent = std::function<void(TListNavigator& sender, int current)>;

// The key of each button: Alt+Home first, Ctrl+PgUp prior, Ctrl+PgDown next, Alt+End last,
// Alt+Insert add, Alt+Delete delete, Esc cancel, Ctrl+S apply, Ctrl+Shift+Up/Down move.
QKeySequence ShortcutKey(TListNavigateBtn button);

class QShortcut;

class TListNavButton : public QToolButton
{
    Q_OBJECT
public:
    TListNavButton(TListNavigateBtn index, QWidget* parent);
    TListNavigateBtn Index() const { return m_index; }

private:
    TListNavigateBtn m_index;
};

// Where the ten buttons go for a wanted size.
struct TListNavLayout
{
    int Width = 0;  // corrected width
    int Height = 0; // corrected height
    std::array<QRect, ListNavButtonCount> Buttons;
};
// Never below 200 x 18; when not aligned to the parent the width is cut to a multiple of 10,
// otherwise the spare pixels are spread over the buttons.
TListNavLayout ComputeListNavLayout(int width, int height, bool aligned);

class TListNavigator : public QFrame
{
    Q_OBJECT
public:
    explicit TListNavigator(QWidget* parent = nullptr);
    ~TListNavigator() override;

    // Binds a list (owned by the navigator; the items stay the list's). nullptr is ignored.
    // Current becomes 0, or -1 for an empty list; OnCurrentChanged is not called.
    void SetList(std::unique_ptr<TListNavList> list);
    template <class T> void BindList(std::vector<std::unique_ptr<T>>& items)
    {
        SetList(std::make_unique<TListNavVector<T>>(items));
    }
    TListNavList* List() const { return m_list.get(); }

    int Current() const { return m_current; }
    // Takes the value unchecked, updates the buttons, then calls OnCurrentChanged, also when the
    // value is unchanged (owners use that to show the current item again).
    void SetCurrent(int value);
    bool Moving() const { return m_moving; }
    TListNavState State() const { return m_state; }

    // Enters the editing state when browsing and not moving; the owner calls it on a field edit.
    void BeginEdit();
    // Drops an edit under way without any event: the owner is about to replace the list's
    // items (a description read or cleared), so there is nothing left to cancel.
    void Reset();
    void UpdateButtons();
    // Carries out one button whether it is enabled or not. A refusal by OnClicking (EVTNError)
    // is shown as a message and ends the press quietly; an EVTNAbort from it ends it silently.
    // Throws EVTNError "Create object on OnClicking event" when ADD found no new item, and
    // "List index out of bounds" when the button would act on a position outside the list.
    void ButtonClick(TListNavigateBtn button);

    TListNavButton* Buttons(TListNavigateBtn button) const;
    // Leaves a button's key to the owner, who gives it a wider meaning (the window's Ctrl+S that
    // applies an edit or saves); the button keeps it in its hint.
    void SetKeyTakenByOwner(TListNavigateBtn button);

    // The buttons' keys work while the focus is anywhere inside the scope: by default the
    // navigator's parent, the page whose fields it edits.
    void SetShortcutScope(QWidget* scope);

    // Aligned to the parent: the parent or a layout decides the width, which is then kept as
    // given; otherwise the width is always a multiple of 10.
    bool Align() const { return m_align; }
    void SetAlign(bool alignedToParent);

    // Places the control with the layout applied at once, also while it is not shown yet (a
    // plain resize of a hidden widget reaches the layout only when the widget is shown).
    void SetBounds(int left, int top, int width, int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TListNavClickEvent OnClicking;
    TListNavClickEvent OnClicked;
    TListNavCurrentChangedEvent OnCurrentChanged;
    // Asked before the cancel key (Esc) drops an edit, which a key pressed by mistake must not do
    // unasked; false keeps the edit. The CANCEL button itself is not asked.
    std::function<bool()> OnCancelKey;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout();
    void checkIndex(int index) const;
    void moveTo(int value);

    std::unique_ptr<TListNavList> m_list;
    int m_current = 1;
    bool m_moving = false;
    TListNavState m_state = TListNavState::Browsing;
    bool m_align = false;
    std::array<TListNavButton*, ListNavButtonCount> m_buttons{};
    std::vector<QPointer<QShortcut>> m_shortcuts;
};
