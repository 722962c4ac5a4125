/*
 * Looks widgets up by their live state in QApplication, so each call sees only what is on show at
 * that moment.
 */
#include "support/screen_probe.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

QWidget* device_screen_widget()
{
    // Menus are skipped because a popup is a top-level widget too and could happen to measure 240
    // by 320.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<QMenu*>(widget) == nullptr && widget->size() == QSize(240, 320))
            return widget;
    return nullptr;
}

QRect on_device_screen(const QWidget* widget)
{
    QWidget* screen = device_screen_widget();
    if (screen == nullptr || widget == nullptr)
        return {};
    // Going through global coordinates also serves popups, which are not children of the screen:
    // global (110, 70) with the screen at (100, 50) gives (10, 20).
    return QRect(screen->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
}

QWidget* shown_message_box()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QStringLiteral("MessageBox") && widget->isVisible())
            return widget;
    return nullptr;
}

void when_message_box(std::function<void(QWidget*)> act)
{
    // Each miss arms another 5 ms timer, without limit, and act runs once.
    QTimer::singleShot(5, [act] {
        if (QWidget* box = shown_message_box())
            act(box);
        else
            when_message_box(act);
    });
}

void when_popup(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(5, [act] {
        if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && popup->isVisible())
            act(popup);
        else
            when_popup(act);
    });
}
