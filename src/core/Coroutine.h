#pragma once
// The coroutine support of the standard library. moc (Qt 6.4) cannot parse
// these C++20 headers and needs nothing of them, so it does not see them.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
