#include "app/ProgramExit.h"
#include "core/NestedWait.h"
#include "app/AppState.h"
#include "app/AppTexts.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "link/Services.h"
#include "link/ConnectionManager.h"

bool ProgramExit::Exit_Click()
{
    try {
        if (state_.DataChanged
            && nestedWait(s_.dialogs.message(state_.ProgramName, AppText::ExitUnsavedText, MsgButtons::OkCancel,
                                  MsgIcon::Warning))
                == MsgAnswer::Cancel)
            return false;
        nestedWait(connection_.EndLink());
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("Exit_Click"), describeFailure(e));
    }
    return true;
}

void ProgramExit::Form_QueryUnload()
{
    try {
        nestedWait(connection_.EndLink());
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("Form_QueryUnload"), describeFailure(e));
    }
}
