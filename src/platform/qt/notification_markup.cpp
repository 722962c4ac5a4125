/*
 * Reads a notification's HTML body in two steps. take_buttons finds the input tags, turns each
 * into a name and label pair by way of attribute, and then cuts those tags out of the caller's
 * string. shown_text lets Qt render HTML to plain text and leaves its argument unchanged.
 */
#include "platform/qt/notification_markup.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace platform_qt {
namespace {

QString attribute(const QString& tag, const QString& name)
{
    // The value must stand in quotes, single or double: value="OK" gives OK, while value=OK gives
    // an empty string, which take_buttons replaces by its default.
    const QRegularExpression pattern(name + QStringLiteral("\\s*=\\s*['\"]([^'\"]*)['\"]"),
                                     QRegularExpression::CaseInsensitiveOption);
    const auto found = pattern.match(tag);
    return found.hasMatch() ? found.captured(1) : QString();
}

}  // namespace

QList<NotificationButton> take_buttons(QString& html)
{
    static const QRegularExpression input(QStringLiteral("<input\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QList<NotificationButton> buttons;
    for (auto match = input.globalMatch(html); match.hasNext();) {
        const QString tag = match.next().captured(0);
        NotificationButton button{attribute(tag, QStringLiteral("name")), attribute(tag, QStringLiteral("value"))};
        if (button.name.isEmpty())
            button.name = QStringLiteral("ok");
        if (button.label.isEmpty())
            button.label = QStringLiteral("OK");
        buttons << button;
    }
    html.remove(input);
    return buttons;
}

QString shown_text(const QString& html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n').replace(QChar::Nbsp, u' ');
    return text.trimmed();
}

}  // namespace platform_qt
