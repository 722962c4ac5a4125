// A notification shown while the device screen is not the active desktop
// window is also a desktop notification: org.freedesktop.Notifications on
// the session bus, with the title as summary, the body's text in the markup
// the servers accept, the body's buttons as actions and the same lifetime.
// The next notification of the same class and id replaces it, and removing
// the notification closes it. Without a notification server, a tray message
// stands in; without either, the bubble on the device screen is all.
//
// Calls are asynchronous: the program's one thread never waits on the bus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QWidget>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/qt/desktop.h"
#include "platform/qt/notification_markup.h"
#include "platform/qt/screen.h"
#include "platform/shell/shell_api.h"

namespace platform_qt {
namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");

struct Shown {
    CLSID clsid;
    DWORD id;
    quint64 generation;  // which Notify call made the record
    uint server_id;      // 0 until the server has answered
};

class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    DesktopNotifications()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        bus.connect(QString(), PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                    SLOT(action_invoked(uint, QString)));
        bus.connect(QString(), PATH, INTERFACE, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
    }

    void show(const CLSID& clsid, DWORD id, const QString& title, const QString& html, DWORD seconds)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            show_tray_message(title, shown_text(html));
            return;
        }
        Shown* record = find(clsid, id);
        const uint replaces = record != nullptr ? record->server_id : 0;
        if (record == nullptr) {
            shown_.push_back({clsid, id, 0, 0});
            record = &shown_.back();
        }
        record->generation = ++generations_;

        QString body = html;
        QStringList actions;
        for (const NotificationButton& button : take_buttons(body))
            actions << button.name << button.label;
        const QString text = shown_text(body);
        QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
        call << QStringLiteral("Kelmo") << replaces << QStringLiteral("kelmo") << title << text.toHtmlEscaped()
             << actions << QVariantMap()
             << (seconds > 0 ? static_cast<int>(std::min<DWORD>(seconds, 86400) * 1000) : -1);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        const quint64 generation = record->generation;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [this, generation, title, text](QDBusPendingCallWatcher* done) {
                             answered(generation, *done, title, text);
                             done->deleteLater();
                         });
    }

    void close(const CLSID& clsid, DWORD id)
    {
        Shown* record = find(clsid, id);
        if (record == nullptr)
            return;
        if (record->server_id != 0)
            close_on_server(record->server_id);
        // One still unanswered is closed when its answer comes.
        shown_.erase(shown_.begin() + (record - shown_.data()));
    }

private Q_SLOTS:
    void action_invoked(uint server_id, const QString&)
    {
        // Any button of the body removes the notification, as in the bubble.
        for (const Shown& shown : shown_)
            if (shown.server_id == server_id) {
                const CLSID clsid = shown.clsid;
                SHNotificationRemove(&clsid, shown.id);
                return;
            }
    }

    void closed(uint server_id, uint)
    {
        for (Shown& shown : shown_)
            if (shown.server_id == server_id)
                shown.server_id = 0;
    }

private:
    Shown* find(const CLSID& clsid, DWORD id)
    {
        for (Shown& shown : shown_)
            if (std::memcmp(&shown.clsid, &clsid, sizeof(CLSID)) == 0 && shown.id == id)
                return &shown;
        return nullptr;
    }

    static void close_on_server(uint server_id)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("CloseNotification"));
        call << server_id;
        QDBusConnection::sessionBus().asyncCall(call);
    }

    void answered(quint64 generation, const QDBusPendingCall& call, const QString& title, const QString& text)
    {
        QDBusPendingReply<uint> reply = call;
        Shown* record = nullptr;
        for (Shown& shown : shown_)
            if (shown.generation == generation)
                record = &shown;
        if (reply.isError()) {
            if (record != nullptr) {
                std::erase_if(shown_, [generation](const Shown& s) { return s.generation == generation; });
                show_tray_message(title, text);  // no notification server
            }
            return;
        }
        const uint server_id = reply.value();
        if (record != nullptr) {
            record->server_id = server_id;
            return;
        }
        // Removed or replaced before the server answered: unless a later
        // call replaced it under the same id, it must not stay up.
        for (const Shown& shown : shown_)
            if (shown.server_id == server_id)
                return;
        close_on_server(server_id);
    }

    std::vector<Shown> shown_;
    quint64 generations_ = 0;
};

DesktopNotifications& notifications()
{
    static DesktopNotifications instance;
    return instance;
}

}  // namespace

void show_desktop_notification(const CLSID& clsid, DWORD id, const std::u16string& title, const std::u16string& html,
                               DWORD seconds)
{
    QWidget* screen = device_screen();
    if (screen == nullptr || screen->isActiveWindow())
        return;
    notifications().show(clsid, id, QString::fromStdU16String(title), QString::fromStdU16String(html), seconds);
}

void close_desktop_notification(const CLSID& clsid, DWORD id)
{
    notifications().close(clsid, id);
}

}  // namespace platform_qt

#include "desktop_notifications.moc"
