// The entry of a libFuzzer build of one target (KXU_FUZZ_TARGET names it).
#include "FuzzTargets.h"
#include <QCoreApplication>
#include <cstdlib>

namespace {
const FuzzTarget* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    target = findFuzzTarget(KXU_FUZZ_TARGET);
    if (!target)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    target->run(data, size);
    return 0;
}
