// kelmo_icon_panels ICON_DIR OUT_DARK.png OUT_LIGHT.png: paints the desktop
// icons (ICON_DIR/kelmo-SIZE.png, as the icon theme installs them) on a
// dark and on a light panel, at the sizes panels and menus ask for, picked
// by QIcon as a desktop picks them; then the 16-pixel icon enlarged eight
// times, pixel for pixel, to look at its drawing.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

constexpr int PANEL_SIZES[] = {16, 22, 24, 32, 48, 64};
constexpr int ZOOM = 8;

QImage panel(const QIcon& icon, QColor background, QColor text)
{
    const int width = 520, height = 180;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setPen(text);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    int x = 12;
    for (int size : PANEL_SIZES) {
        painter.drawPixmap(x, 40 - size / 2 + 16, icon.pixmap(size, size));
        painter.drawText(x, 110, QString::number(size));
        x += size + 20;
    }
    // The 16-pixel picture as it is, each pixel a square.
    const QImage small = icon.pixmap(16, 16).toImage();
    painter.drawImage(QRect(x + 10, 10, 16 * ZOOM, 16 * ZOOM), small);
    painter.drawText(x + 10, 160, QStringLiteral("16, x%1").arg(ZOOM));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kelmo_icon_panels ICON_DIR OUT_DARK.png OUT_LIGHT.png\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    QIcon icon;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(folder.filePath(QStringLiteral("kelmo-%1.png").arg(size)), QSize(size, size));
    const struct {
        const char* path;
        QColor background, text;
    } panels[] = {{argv[2], QColor(0x2d, 0x2d, 0x30), QColor(0xdd, 0xdd, 0xdd)},
                  {argv[3], QColor(0xef, 0xef, 0xec), QColor(0x30, 0x30, 0x30)}};
    for (const auto& p : panels) {
        if (!panel(icon, p.background, p.text).save(QString::fromLocal8Bit(p.path), "PNG")) {
            std::fprintf(stderr, "kelmo_icon_panels: cannot write %s\n", p.path);
            return 1;
        }
    }
    return 0;
}
