/*
 * Maps an exception to its reported text: a RuntimeFailure's own description, fixed texts for
 * out_of_range and overflow_error, otherwise what().
 */
#include "core/RuntimeErrors.h"

QString describeFailure(const std::exception& e)
{
    if (auto* rf = dynamic_cast<const RuntimeFailure*>(&e))
        return rf->description();
    if (dynamic_cast<const std::out_of_range*>(&e))
        return RuntimeError::SubscriptOutOfRange;
    if (dynamic_cast<const std::overflow_error*>(&e))
        return RuntimeError::Overflow;
    return QString::fromStdString(e.what());
}
