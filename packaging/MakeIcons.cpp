// Draws the desktop's PNG icons of the program from its window icon: MakeIcons SIZE FILE...
#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3 || (argc - 1) % 2 != 0) {
        std::fputs("usage: wyricons SIZE FILE [SIZE FILE]...\n", stderr);
        return 64;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        const QString file = QFile::decodeName(argv[i + 1]);
        if (size <= 0 || !WyrPictureImage(TWyrPicture::WindowIcon, size).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
