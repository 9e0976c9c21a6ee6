#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("410-link"),
                             QStringLiteral("The main window is not there yet."));
    return 0;
}
