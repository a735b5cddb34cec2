#pragma once
// The span of one user action, as the site database needs to know it: its reads of one action
// see one state, and nothing stays held while the program waits for the user. The desktop's
// prompts open and report these spans; this layer only declares them.
#include <cstddef>

// Something held for the length of one user action and let go when it ends, however it ends (the
// site database reads an action inside one read transaction). Called on the GUI thread only.
class TActionScope
{
public:
    virtual ~TActionScope() = default;
    // An action starts. One started while another runs (from a modal dialog) starts afresh.
    virtual void ActionBegun() noexcept = 0;
    virtual void ActionEnded() noexcept = 0;
    // The action is about to wait for the user: nothing may stay held meanwhile.
    virtual void ActionWaits() noexcept = 0;
};
void AddActionScope(TActionScope* scope);
void RemoveActionScope(TActionScope* scope);

// The span of one user action for every registered scope; Guarded opens one around each action.
// A scope registered while an action runs sees only its end.
class TUserAction
{
public:
    TUserAction();
    ~TUserAction();
    TUserAction(const TUserAction&) = delete;
    TUserAction& operator=(const TUserAction&) = delete;
};
// A prompt is about to wait for the user.
void ActionWaitsForUser() noexcept;
