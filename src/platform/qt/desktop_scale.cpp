// Desktop windows among the device's: the file dialog is the desktop's own,
// so it is shown at the desktop's scale rather than the device screen's
// (text, metrics and icons divided by the device's scale factor) and kept
// inside the desktop's available area.
#include <QApplication>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/qt/screen.h"

namespace platform_qt {
namespace {

int& chosen_device_scale()
{
    static int scale = 1;
    return scale;
}

// The desktop style's sizes, undone by the device's scale.
class DesktopScaleStyle : public QProxyStyle {
public:
    explicit DesktopScaleStyle(qreal factor) : factor_(factor) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        if (size <= 0)
            return size;
        return std::max(1, static_cast<int>(std::lround(size / factor_)));
    }

private:
    qreal factor_;
};

void apply_style(QWidget* widget, QStyle* style)
{
    widget->setStyle(style);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setStyle(style);
}

}  // namespace

void set_device_scale(int scale)
{
    chosen_device_scale() = std::max(scale, 1);
}

int device_scale()
{
    return chosen_device_scale();
}

void fit_to_desktop(QWidget& window)
{
    const qreal factor = device_scale();
    if (factor != 1) {
        // Owned by the window: it lives as long as the widgets that use it.
        auto* style = new DesktopScaleStyle(factor);
        style->setParent(&window);
        apply_style(&window, style);
        QFont font = QApplication::font();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() / factor);
        else
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() / factor))));
        window.setFont(font);
    }
    QScreen* screen = device_screen() != nullptr ? device_screen()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    window.setMaximumSize(area.size());
    // Room to browse, leaving some of the desktop in sight, never less than
    // the window needs nor more than the desktop has.
    QSize size = window.sizeHint()
                     .expandedTo(QSize(area.width() * 2 / 5, area.height() * 2 / 5))
                     .boundedTo(QSize(area.width() * 4 / 5, area.height() * 4 / 5))
                     .expandedTo(window.minimumSizeHint())
                     .boundedTo(area.size());
    window.resize(size);
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

}  // namespace platform_qt
