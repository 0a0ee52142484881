#include "platform/metafile/Metafile.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdlib>

// Fontconfig keeps the patterns of every face looked up for the life of the process; that is
// its cache, not a leak of the player.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Any bytes as a picture: reading either refuses them or gives a metafile, and drawing it
// stays inside its bytes and its image.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_metafile";
    static char *argv[] = { name, nullptr };
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto picture = jss::metafile::Metafile::fromBytes(bytes);
    if (!picture)
        return 0;
    if (picture->size().isEmpty())
        std::abort();
    const QImage image = picture->toImage(QSize(64, 48));
    if (image.size() != QSize(64, 48))
        std::abort();
    return 0;
}
