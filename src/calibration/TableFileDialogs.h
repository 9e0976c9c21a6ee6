#pragma once
#include <QString>

class Dialogs;

// The file dialogs of the table files: they start in `dir` proposing
// "*.<extension>", and `dir` becomes the chosen file's folder. Cancel gives
// an empty path.
namespace TableFileDialogs {

struct Kind {
    QString title;
    QString extension;
    QString filter;
};

// The path to write to (a name without extension gets the extension); empty
// when cancelled, or when the file exists and the "SaveAs Warning" question
// was not answered OK.
QString askSavePath(Dialogs& dialogs, const Kind& kind, QString& dir, const QString& crlf);
QString askOpenPath(Dialogs& dialogs, const Kind& kind, QString& dir);

}
