#pragma once
#include "core/Task.h"
#include <QString>

class Dialogs;

// The file dialogs of the table files: they start in `dir` proposing
// "*.<extension>", and the chosen file's folder is where the next one
// starts. Cancel gives an empty path. Each ends when the user has answered.
namespace TableFileDialogs {

struct Kind {
    QString title;
    QString extension;
    QString filter;
};

struct Choice {
    QString path;   // empty: nothing to read or write
    QString dir;    // where the next dialog starts
};

// The path to write to (a name without extension gets the extension); empty
// when cancelled, or when the file exists and the "SaveAs Warning" question
// was not answered OK.
Task<Choice> askSavePath(Dialogs& dialogs, Kind kind, QString dir, QString crlf);
Task<Choice> askOpenPath(Dialogs& dialogs, Kind kind, QString dir);

}
