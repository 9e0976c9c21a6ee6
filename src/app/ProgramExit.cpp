/*
 * Ends the program in two ways that share one order of steps: any outputs left forced are offered
 * back first, then the link is ended through the connection manager. Exit_Click also asks first
 * when DataChanged is set and answers false on Cancel.
 */
#include "app/ProgramExit.h"
#include "app/AppState.h"
#include "app/AppTexts.h"
#include "core/Dialogs.h"
#include "core/ForcedOutputs.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/Services.h"
#include "link/ConnectionManager.h"

Task<bool> ProgramExit::Exit_Click()
{
    try {
        // The question is shown only while DataChanged is set, and any answer but Cancel goes on
        // to the exit.
        if (state_.DataChanged
            && co_await s_.dialogs.message(state_.ProgramName, AppText::ExitUnsavedText, MsgButtons::OkCancel,
                                           MsgIcon::Warning)
                == MsgAnswer::Cancel)
            co_return false;
        if (outputs_)
            co_await outputs_->offerReturn();
        co_await connection_.EndLink();
    } catch (const std::exception& e) {
        // A failure is reported, not rethrown, and the co_return below still answers true, so the
        // program ends anyway.
        s_.errors.report(QStringLiteral("Exit_Click"), describeFailure(e));
    }
    co_return true;
}

Task<> ProgramExit::Form_QueryUnload()
{
    try {
        if (outputs_)
            co_await outputs_->offerReturn();
        co_await connection_.EndLink();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("Form_QueryUnload"), describeFailure(e));
    }
}
