#include "ActionScope.h"

#include <vector>

namespace {
std::vector<TActionScope*>& actionScopes()
{
    static std::vector<TActionScope*> scopes;
    return scopes;
}
} // namespace

void AddActionScope(TActionScope* scope)
{
    actionScopes().push_back(scope);
}

void RemoveActionScope(TActionScope* scope)
{
    std::erase(actionScopes(), scope);
}

TUserAction::TUserAction()
{
    // By index: an action may make or destroy a database, and with it a scope.
    for (std::size_t i = 0; i < actionScopes().size(); ++i)
        actionScopes()[i]->ActionBegun();
}

TUserAction::~TUserAction()
{
    for (std::size_t i = 0; i < actionScopes().size(); ++i)
        actionScopes()[i]->ActionEnded();
}

void ActionWaitsForUser() noexcept
{
    for (std::size_t i = 0; i < actionScopes().size(); ++i)
        actionScopes()[i]->ActionWaits();
}
