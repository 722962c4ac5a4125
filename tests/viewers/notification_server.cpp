// A stand-in for the desktop's notification server, for tests on a private
// session bus: it owns org.freedesktop.Notifications, answers Notify and
// CloseNotification as a server does, and writes one line per call to the
// log file it is given:
//   Notify <id> <replaces> <app> <summary> <body> <actions, |-joined> <timeout>
//   CloseNotification <id>
// (tab-separated; a line break in a value is written as \n). A test makes it
// press a button with InvokeAction(id, key) on org.kelmo.test.NotificationServer.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
const QString TEST_INTERFACE = QStringLiteral("org.kelmo.test.NotificationServer");

// Tabs separate the fields of the log and line feeds its records, so neither may appear inside a
// value.
QString flat(QString text)
{
    return text.replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
}

// As a virtual object it receives the calls made to its registered path as raw messages, and
// handleMessage picks the branch by interface, member and argument count.
class Server : public QDBusVirtualObject {
public:
    // Append mode keeps the lines an earlier run left in the same log.
    explicit Server(const QString& log_path) : log_(log_path) { log_.open(QIODevice::WriteOnly | QIODevice::Append); }

    QString introspect(const QString&) const override { return {}; }

    // Each branch sends its own reply and returns true, which tells Qt the call is dealt with. A
    // new branch must do both, or the caller waits for an answer until it times out.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (message.interface() == INTERFACE && member == QStringLiteral("Notify") && args.size() == 8) {
            // A nonzero replaces id is kept, otherwise the next number is taken. Two new
            // notifications get 1 and 2; a third that replaces 1 gets 1 again and leaves the
            // counter at 2.
            uint id = args[1].toUInt();
            if (id == 0)
                id = ++last_id_;
            // Logged before the reply goes out, so a caller that has its answer can count on the
            // line being in the file. The icon (args[2]) and the hints (args[6]) are left out.
            write({QStringLiteral("Notify"), QString::number(id), args[1].toString(), args[0].toString(),
                   args[3].toString(), args[4].toString(), args[5].toStringList().join(u'|'), args[7].toString()});
            bus.send(message.createReply(QVariant::fromValue(id)));
            return true;
        }
        if (message.interface() == INTERFACE && member == QStringLiteral("CloseNotification") && args.size() == 1) {
            write({QStringLiteral("CloseNotification"), args[0].toString()});
            bus.send(message.createReply());
            // Reason 3 is the notification specification's code for a close asked for by
            // CloseNotification. The signal goes out for whatever id was passed, with no check
            // that it was handed out.
            emit_signal(bus, QStringLiteral("NotificationClosed"), {args[0], QVariant::fromValue(3u)});
            return true;
        }
        // This branch and the next match on the member name alone, whatever the interface.
        if (member == QStringLiteral("GetCapabilities")) {
            bus.send(message.createReply(
                QStringList{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}));
            return true;
        }
        if (member == QStringLiteral("GetServerInformation")) {
            bus.send(message.createReply(QVariantList{QStringLiteral("stand-in"), QStringLiteral("Kelmo tests"),
                                                      QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        if (message.interface() == TEST_INTERFACE && member == QStringLiteral("InvokeAction") && args.size() == 2) {
            bus.send(message.createReply());
            // The arguments are passed on with the types they came in, so the test must send the
            // id as an unsigned integer for listeners to see the usual signature.
            emit_signal(bus, QStringLiteral("ActionInvoked"), {args[0], args[1]});
            return true;
        }
        bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

private:
    void write(const QStringList& fields)
    {
        QStringList flattened;
        for (const QString& field : fields)
            flattened << flat(field);
        log_.write((flattened.join(u'\t') + u'\n').toUtf8());
        // Flushed per record because a test reads the log while the server is still running.
        log_.flush();
    }

    static void emit_signal(const QDBusConnection& bus, const QString& name, const QList<QVariant>& args)
    {
        // The signal carries the public interface even when a call on the test interface caused
        // it, so clients see it as a real button press.
        QDBusMessage signal = QDBusMessage::createSignal(PATH, INTERFACE, name);
        signal.setArguments(args);
        QDBusConnection(bus).send(signal);
    }

    QFile log_;
    uint last_id_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Server server(QString::fromLocal8Bit(argv[1]));
    // The object is registered before the name is claimed, so a client that sees the name appear
    // finds the object ready to answer.
    if (!bus.isConnected() || !bus.registerVirtualObject(PATH, &server) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "%s: cannot take org.freedesktop.Notifications on the session bus\n", argv[0]);
        return 1;
    }
    return application.exec();
}
