// screen-grab X Y WIDTH HEIGHT OUT.png: writes that part of the X screen
// (physical pixels) as a PNG, for scripts that photograph several programs.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT OUT.png\n", argv[0]);
        return 2;
    }
    setenv("QT_SCALE_FACTOR", "1", 1);
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1;
    const QPixmap part = screen->grabWindow(0, std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                                            std::atoi(argv[4]));
    return part.save(QString::fromLocal8Bit(argv[5]), "PNG") ? 0 : 1;
}
