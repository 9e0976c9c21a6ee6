#include "app/ProgramExit.h"
#include "app/AppState.h"
#include "core/AppTexts.h"
#include "core/Dialogs.h"
#include "core/ErrorReporter.h"
#include "core/RuntimeErrors.h"
#include "core/Services.h"
#include "link/ConnectionManager.h"

bool ProgramExit::Exit_Click()
{
    try {
        if (s_.state.DataChanged
            && s_.dialogs.message(s_.state.ProgramName, AppText::ExitUnsavedText, MsgButtons::OkCancel,
                                  MsgIcon::Warning)
                == MsgAnswer::Cancel)
            return false;
        connection_.EndLink();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("Exit_Click"), describeFailure(e));
    }
    return true;
}

void ProgramExit::Form_QueryUnload()
{
    try {
        connection_.EndLink();
    } catch (const std::exception& e) {
        s_.errors.report(QStringLiteral("Form_QueryUnload"), describeFailure(e));
    }
}
