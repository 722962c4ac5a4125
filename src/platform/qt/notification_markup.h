// The parts of a notification's HTML body that the bubble and the desktop
// notification both read: its buttons, and the text it shows.
#pragma once

#include <QList>
#include <QString>

namespace platform_qt {

struct NotificationButton {
    QString name;   // what the button sends ("cmd:10"); "ok" when it has none
    QString label;  // its value; "OK" when it has none
};

// Takes the <input> buttons out of the body, in their order.
QList<NotificationButton> take_buttons(QString& html);
// What the body shows, as plain text with LF line breaks.
QString shown_text(const QString& html);

}  // namespace platform_qt
