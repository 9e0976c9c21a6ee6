#pragma once
#include "core/Task.h"

// What closing the link and ending the program ask of the output override.
// Outputs the box was told to force stay forced until it is told otherwise,
// whatever happens to the link or the program: before either goes, the user
// is asked whether to return them to normal operation.
class ForcedOutputs {
public:
    virtual ~ForcedOutputs() = default;
    // The box took an order to force its outputs and none since to return them.
    virtual bool forced() const = 0;
    // While forced and the link is open: asks whether to return the outputs
    // to normal operation (Yes, the default, sends the return and checks the
    // box's OK; a return the box did not confirm is said so).
    virtual Task<> offerReturn() = 0;
};
