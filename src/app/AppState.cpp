/*
 * Constructs with every PortIdent entry set to a pair of blank identities.
 */
#include "app/AppState.h"

AppState::AppState() { resetPortIdent(); }

void AppState::resetPortIdent()
{
    for (auto& entry : PortIdent)
        entry = {blankIdent(), blankIdent()};
}
