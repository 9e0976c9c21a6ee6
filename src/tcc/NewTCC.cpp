/*
 * Copies the wizard's temperature coefficients into the record and runs the main window's
 * follow-up through optional hooks. Empty hooks are skipped. applyNewTCC checks the values before
 * changing anything, and autoChangeTCCs logs each stage and tries the save twice.
 */
#include "tcc/NewTCC.h"
#include "core/MemoryStatusLog.h"
#include "sensor/IDChip.h"
#include "tcc/TCCTexts.h"
#include <cmath>

namespace {
void call(const std::function<void()>& f)
{
    if (f)
        f();
}
}

bool applyNewTCC(IDChip& record, const NewTCCArray& v, int expertLevel)
{
    using namespace NewTCCIndex;
    const bool all = expertLevel >= TuneAllFromLevel;
    // Checked before any field is written, so a refusal leaves the record whole.
    if (v[FTCC1] == 0 || !std::isfinite(v[FTCC1]))
        return false;
    // Below TuneAllFromLevel the other three values are not checked and never copied.
    if (all && !(std::isfinite(v[STCC1]) && std::isfinite(v[FTCC2]) && std::isfinite(v[FTCC3])))
        return false;
    record.FTCC1 = v[FTCC1];
    if (all) {
        record.STCC1 = v[STCC1];
        record.FTCC2 = v[FTCC2];
        record.FTCC3 = v[FTCC3];
    }
    return true;
}

Task<bool> autoChangeTCCs(IDChip& record, NewTCCArray newTCC, int expertLevel, MemoryStatusLog& status,
                          AutoChangeHooks hooks)
{
    if (newTCC[NewTCCIndex::FTCC1] == 0)
        co_return false;
    call(hooks.showCalibrationTab);
    status.appendLine(TCCText::AutoChanging);
    call(hooks.stopPolling);
    if (!applyNewTCC(record, newTCC, expertLevel)) {
        status.appendLine(TCCText::AutoChangeFailure);
        co_return false;
    }
    call(hooks.refreshSettings);
    status.appendLine(TCCText::ChangedAll);
    bool written = false;
    // With no saveInfo hook the outcome is logged as failure. A failed first save stops polling
    // again and retries once; the second result is final.
    if (hooks.saveInfo) {
        written = co_await hooks.saveInfo();
        if (!written) {
            call(hooks.stopPolling);
            written = co_await hooks.saveInfo();
        }
    }
    status.appendLine(written ? TCCText::AutoChangeSuccess : TCCText::AutoChangeFailure);
    co_return written;
}
