// Notifications: a bubble under the navigation bar that shows the HTML body
// (font face and size, line breaks; buttons become real buttons) for its
// duration or until it is removed. Also the shell's small calls.
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/qt/desktop.h"
#include "platform/qt/notification_markup.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/shell/shell_api.h"

namespace platform_qt {
namespace {

struct Bubble {
    CLSID clsid;
    DWORD id;
    std::u16string title;
    std::u16string html;
    DWORD duration;
    QPointer<QWidget> widget;
};

std::vector<std::unique_ptr<Bubble>>& bubbles()
{
    static std::vector<std::unique_ptr<Bubble>> list;
    return list;
}

bool same_clsid(const CLSID& a, const CLSID& b)
{
    return std::memcmp(&a, &b, sizeof(CLSID)) == 0;
}

void remove_bubble(const CLSID& clsid, DWORD id)
{
    auto& list = bubbles();
    for (auto it = list.begin(); it != list.end();) {
        if (same_clsid((*it)->clsid, clsid) && (*it)->id == id) {
            // Gone from the screen at once; deleted outside its own handlers.
            if ((*it)->widget != nullptr) {
                (*it)->widget->hide();
                (*it)->widget->deleteLater();
            }
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

// Its Ok, its time running out or the program: the bubble and its desktop
// counterpart go.
void end_notification(const CLSID& clsid, DWORD id)
{
    remove_bubble(clsid, id);
    close_desktop_notification(clsid, id);
}

// The body shows the HTML and nothing it refers to: no images or other
// resources are fetched, links are not followed.
class BubbleBody : public QTextBrowser {
public:
    explicit BubbleBody(QWidget* parent) : QTextBrowser(parent)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("background: transparent"));
    }

    QVariant loadResource(int, const QUrl&) override { return {}; }
};

QWidget* make_bubble_widget(Bubble& bubble)
{
    auto* frame = new QFrame(device_screen());
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE8));
    frame->setPalette(palette);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* title = new QLabel(QString::fromStdU16String(bubble.title), frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    // Buttons are taken out of the body and shown as push buttons.
    QString html = QString::fromStdU16String(bubble.html);
    const QList<NotificationButton> buttons = take_buttons(html);
    auto* body = new BubbleBody(frame);
    // A small base, so that the HTML sizes (3 the base, 6 twice it) suit
    // the device screen: the default size 6 comes out as the 16-pixel text
    // of the program's views.
    QFont base = body->font();
    base.setPixelSize(8);
    body->document()->setDefaultFont(base);
    body->setHtml(html);
    QTextDocument measure;
    measure.setDefaultFont(base);
    measure.setHtml(html);
    measure.setTextWidth(212);
    const int height = static_cast<int>(measure.size().height()) + 2;
    body->setFixedHeight(std::min(height, 180));  // longer bodies scroll
    layout->addWidget(body);
    const CLSID clsid = bubble.clsid;
    const DWORD id = bubble.id;
    for (const NotificationButton& shown : buttons) {
        auto* button = new QPushButton(shown.label, frame);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button, 0, Qt::AlignRight);
        QObject::connect(button, &QPushButton::clicked, [clsid, id] { end_notification(clsid, id); });
    }
    frame->setFixedWidth(232);
    frame->adjustSize();
    frame->move(4, 28);
    return frame;
}

}  // namespace
}  // namespace platform_qt

using namespace platform_qt;

HRESULT SHNotificationAdd(SHNOTIFICATIONDATA* data)
{
    if (data == nullptr ||
        (data->cbStruct != SHNOTIFICATIONDATA_HANDHELD_SIZE && data->cbStruct != sizeof(SHNOTIFICATIONDATA)))
        return E_INVALIDARG;
    if (device_screen() == nullptr)
        return E_FAIL;
    // A notification of the same class and id replaces the shown one; its
    // desktop counterpart is replaced below.
    remove_bubble(data->clsid, data->dwID);
    auto bubble = std::make_unique<Bubble>();
    bubble->clsid = data->clsid;
    bubble->id = data->dwID;
    bubble->title = data->pszTitle != nullptr ? data->pszTitle : u"";
    bubble->html = data->pszHTML != nullptr ? data->pszHTML : u"";
    bubble->duration = data->csDuration;
    QWidget* widget = make_bubble_widget(*bubble);
    bubble->widget = widget;
    widget->show();
    widget->raise();
    if (data->csDuration > 0) {
        const CLSID clsid = data->clsid;
        const DWORD id = data->dwID;
        auto* timer = new QTimer(widget);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [clsid, id] { end_notification(clsid, id); });
        timer->start(static_cast<int>(std::min<DWORD>(data->csDuration, 86400)) * 1000);
    }
    show_desktop_notification(data->clsid, data->dwID, bubble->title, bubble->html, data->csDuration);
    bubbles().push_back(std::move(bubble));
    return S_OK;
}

HRESULT SHNotificationRemove(const CLSID* clsid, DWORD id)
{
    if (clsid == nullptr)
        return E_INVALIDARG;
    end_notification(*clsid, id);
    return S_OK;
}

BOOL SHInitExtraControls()
{
    return TRUE;
}

BOOL SHSipInfo(UINT action, UINT, void* info, UINT)
{
    if (action == SPI_SETSIPINFO) {
        auto* sip = static_cast<SIPINFO*>(info);
        // There is no input panel on the desktop: off means the input method goes away.
        if (sip != nullptr && (sip->fdwFlags & 1) == 0 && QGuiApplication::inputMethod() != nullptr)
            QGuiApplication::inputMethod()->hide();
        return TRUE;
    }
    if (action == SPI_GETSIPINFO && info != nullptr) {
        auto* sip = static_cast<SIPINFO*>(info);
        sip->fdwFlags = 0;
        sip->rcVisibleDesktop = {0, WORK_AREA_TOP, SCREEN_WIDTH, WORK_AREA_BOTTOM};
        sip->rcSipRect = {0, 0, 0, 0};
        return TRUE;
    }
    return FALSE;
}

void platform_qt::each_notification_shown(const NotificationVisitor& visit)
{
    for (const auto& bubble : bubbles())
        visit(bubble->title, bubble->html, bubble->id, bubble->duration);
}
