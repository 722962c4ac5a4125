// kelmo_screen_shot OUT.png X Y WIDTH HEIGHT: writes that part of the X
// display (device pixels) as a PNG. The grab scripts photograph the running
// programs with it, popups included, as a person in front of the screen
// sees them.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: kelmo_screen_shot OUT.png X Y WIDTH HEIGHT\n");
        return 2;
    }
    setenv("QT_SCALE_FACTOR", "1", 1);
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "kelmo_screen_shot: no screen\n");
        return 1;
    }
    // Device pixels of the display, whatever scale this process runs at.
    const qreal ratio = screen->devicePixelRatio();
    auto logical = [ratio](const char* text) { return static_cast<int>(std::atoi(text) / ratio); };
    QPixmap shot = screen->grabWindow(0, logical(argv[2]), logical(argv[3]), logical(argv[4]), logical(argv[5]));
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kelmo_screen_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
