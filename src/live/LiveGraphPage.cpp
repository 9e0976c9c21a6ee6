/*
 * Builds the page over a new controller; the page then parents, and so deletes, the controller.
 */
#include "live/LiveGraphPage.h"
#include "live/LiveDataController.h"
#include "live/LiveDataTab.h"

namespace LiveGraphPage {

LiveDataTab* create(const PageContext& context, LiveState& live)
{
    auto* controller = new LiveDataController(context, live);
    auto* page = new LiveDataTab(*controller);
    controller->setParent(page);
    return page;
}

}
