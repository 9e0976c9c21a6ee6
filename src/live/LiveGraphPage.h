#pragma once

struct LiveState;
struct PageContext;
class LiveDataTab;

// The data graph page of main tab 1: the page and the live-data logic it
// owns, which follows the link through the shell's events.
namespace LiveGraphPage {
LiveDataTab* create(const PageContext& context, LiveState& live);
}
