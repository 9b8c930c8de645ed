// kzm-mkicons: draws the program's icon (the one its windows and About
// window show, suProgramIconImage) into an icon-theme tree at the sizes the
// desktop's application menu and file manager ask for:
// <folder>/hicolor/<n>x<n>/apps/kzm-vn.png. Run at build time; the tree is
// installed under share/icons.
//
//   kzm-mkicons <folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "dialogs/product.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kzm-mkicons <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + QStringLiteral("/kzm-vn.png");
        if (!QDir().mkpath(folder) || !suProgramIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "kzm-mkicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
