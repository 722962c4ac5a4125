// The navigation-bar icon's widget on the device screen, as a test finds it
// to click it: the visible 16 x 16 picture.
#pragma once

#include <QApplication>
#include <QLabel>

inline QLabel* icon_widget()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && label->isVisible() && !label->pixmap().isNull() && label->size() == QSize(16, 16))
            return label;
    return nullptr;
}
