#include "Application.h"
#include "StartUp.h"

int main(int argc, char **argv)
{
    jss::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("jss"));
    QApplication::setApplicationVersion(QStringLiteral(JSS_VERSION));
    return jss::StartProgram();
}
