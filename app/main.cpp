/*
 * Builds the guarded application object, names and versions it, then gives StartProgram the
 * catalogue windows; StartProgram's result becomes the exit code.
 */
#include "Application.h"
#include "StartUp.h"

#include "catalogue/CatalogueWindowsImpl.h"
#include "platform/ui/GuiThreadFills.h"
#include "platform/util/HeapArenas.h"

int main(int argc, char **argv)
{
    jss::limitHeapArenas();
    jss::Application app(argc, argv);
    jss::ui::keepFillsOnTheGuiThread();
    QApplication::setApplicationName(QStringLiteral("jss"));
    QApplication::setApplicationVersion(QStringLiteral(JSS_VERSION));
    jss::CatalogueWindowsImpl catalogue;
    jss::StartOptions options;
    options.catalogue = &catalogue;
    return jss::StartProgram(options);
}
