// MessageBoxW on the device screen: a box drawn inside the screen, in the
// device's font, with its own title strip (a desktop without a window
// manager shows no title of a window of its own). It is modal: while it is
// up, input anywhere else is dropped, and queued messages keep flowing.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/qt/desktop.h"
#include "platform/qt/queue.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/user/dialog_api.h"

namespace platform_qt {
namespace {

// Builds the box as a child of the device screen and blocks the caller until there is an answer.
// present_message_box creates a MessageBoxPanel, puts a ModalGuard around run_modal_loop and waits
// for the panel's answered flag, which a button or key sets through finish. The panel never closes
// itself: the caller reads the answer, deletes the panel and gives the focus back. Guards share
// one list, and only the newest of them filters input.
constexpr int BOX_MARGIN = 4;  // between the box and the screen's edges
constexpr int WIDEST_BOX = SCREEN_WIDTH - 2 * BOX_MARGIN;
constexpr int TALLEST_BOX = SCREEN_HEIGHT - WORK_AREA_TOP - 2 * BOX_MARGIN;
constexpr int ICON_SIZE = 24;

class MessageBoxPanel : public QFrame {
public:
    MessageBoxPanel(QWidget* screen, const QString& caption, const QString& text, UINT type) : QFrame(screen)
    {
        setObjectName(QStringLiteral("MessageBox"));
        setFrameShape(QFrame::Box);
        setLineWidth(1);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        setFont(device_font());

        auto* column = new QVBoxLayout(this);
        // The side margins here and in body are added up by hand in place; change them together
        // with chrome.
        column->setContentsMargins(1, 1, 1, 6);
        column->setSpacing(6);
        column->addWidget(make_title(caption));

        auto* body = new QHBoxLayout;
        body->setContentsMargins(6, 0, 6, 0);
        body->setSpacing(6);
        if (QLabel* icon = make_icon(type)) {
            body->addWidget(icon, 0, Qt::AlignTop);
            has_icon = true;
        }
        message = new QLabel(text, this);
        message->setObjectName(QStringLiteral("MessageBoxText"));
        message->setWordWrap(true);
        // QLabel would otherwise guess the format, and a message that looks like HTML would lose
        // its tags.
        message->setTextFormat(Qt::PlainText);
        body->addWidget(message, 1);
        column->addLayout(body);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        ok = add_button(buttons, QStringLiteral("OK"), IDOK);
        // The low four bits choose the buttons; any set but MB_OKCANCEL gets OK alone, and cancel
        // stays null.
        if ((type & 0x0F) == MB_OKCANCEL)
            cancel = add_button(buttons, QStringLiteral("Cancel"), IDCANCEL);
        buttons->addStretch();
        column->addLayout(buttons);
        // Comes last: it measures message, reads has_icon and asks the finished layout for its
        // height.
        place(text);
    }

    bool answered = false;
    int answer = IDOK;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // The key the box ignored last, on its way up; the guard ends it.
    const QEvent* passed_up = nullptr;

    // The box's keyboard, for a key typed at the box or anywhere behind
    // it: Enter presses the focused button, Escape cancels, Tab and the
    // arrows move between the buttons. False for any other key.
    bool take_key(int key, Qt::KeyboardModifiers modifiers)
    {
        if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0)
            return false;
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: finish(focused_button() == cancel ? IDCANCEL : IDOK); return true;
        case Qt::Key_Escape: finish(cancel != nullptr ? IDCANCEL : IDOK); return true;
        case Qt::Key_Space:
            if (QPushButton* button = focused_button())
                button->click();
            return true;
        case Qt::Key_Tab: return focusNextPrevChild((modifiers & Qt::ShiftModifier) == 0);
        case Qt::Key_Right:
        case Qt::Key_Down: return focusNextPrevChild(true);
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Up: return focusNextPrevChild(false);
        default: return false;
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (take_key(event->key(), event->modifiers()))
            return;
        // Qt hands the key on to the screen behind as the same object.
        passed_up = event;
        event->ignore();
    }

    // Focus goes round the box's own buttons, never out to the screen behind.
    bool focusNextPrevChild(bool next) override
    {
        std::vector<QWidget*> buttons{ok};
        if (cancel != nullptr)
            buttons.push_back(cancel);
        focus_round(buttons, focused_button(), next);
        return true;
    }

private:
    QLabel* make_title(const QString& caption)
    {
        auto* title = new QLabel(caption, this);
        title->setObjectName(QStringLiteral("MessageBoxTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setAutoFillBackground(true);
        QPalette palette = title->palette();
        palette.setColor(QPalette::Window, QColor(NAVIGATION_BAR_BLUE));
        palette.setColor(QPalette::WindowText, Qt::white);
        title->setPalette(palette);
        QFont bold = device_font();
        bold.setBold(true);
        title->setFont(bold);
        title->setContentsMargins(5, 3, 5, 3);
        return title;
    }

    QLabel* make_icon(UINT type)
    {
        QStyle::StandardPixmap picture;
        // The next four bits choose the icon. Other icon types give null, and the constructor then
        // reserves no space for one.
        switch (type & 0xF0) {
        case MB_ICONERROR: picture = QStyle::SP_MessageBoxCritical; break;
        case MB_ICONINFORMATION: picture = QStyle::SP_MessageBoxInformation; break;
        default: return nullptr;
        }
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(ICON_SIZE, ICON_SIZE));
        icon->setFixedSize(ICON_SIZE, ICON_SIZE);
        return icon;
    }

    QPushButton* add_button(QHBoxLayout* row, const QString& text, int id)
    {
        auto* button = new QPushButton(text, this);
        button->setMinimumWidth(60);
        row->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this, id] { finish(id); });
        return button;
    }

    // As narrow as the text allows, never wider than the screen; centred
    // in the work area.
    void place(const QString& text)
    {
        int text_width = 0;
        for (const QString& line : text.split(u'\n'))
            text_width = std::max(text_width, message->fontMetrics().horizontalAdvance(line) + 2);
        const int chrome = 2 * lineWidth() + 2 + 12 + (has_icon ? ICON_SIZE + 6 : 0);
        const int width = std::clamp(chrome + text_width, 150, WIDEST_BOX);
        setFixedWidth(width);
        // The wrapping label makes the height depend on the width, so the width has to be settled
        // first.
        const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
        setFixedHeight(std::min(height, TALLEST_BOX));
        move((SCREEN_WIDTH - width) / 2, WORK_AREA_TOP + (SCREEN_HEIGHT - WORK_AREA_TOP - this->height()) / 2);
    }

    QPushButton* focused_button() const
    {
        // The box's own focus, which it keeps while the desktop window is inactive.
        return cancel != nullptr && focusWidget() == cancel ? cancel : ok;
    }

    // Hidden at once: a loop nested in the box's own (a dialog a queued
    // message opened) must not keep an answered box on the screen.
    void finish(int id)
    {
        answer = id;
        answered = true;
        hide();
    }

    QLabel* message = nullptr;
    bool has_icon = false;
};

// Drops input meant for anything but the box while it is up; keys typed
// behind it go to the box's keyboard, by a call rather than as an event
// sent round again. A key the box itself passed up to the screen ends
// here. A box shown from the loop of another (a queued message may show
// one) is the one that takes input until it is answered.
class ModalGuard : public QObject {
public:
    explicit ModalGuard(MessageBoxPanel* box) : box_(box)
    {
        guards().push_back(this);
        qApp->installEventFilter(this);
    }
    ~ModalGuard() override
    {
        qApp->removeEventFilter(this);
        guards().erase(std::remove(guards().begin(), guards().end(), this), guards().end());
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu: break;
        default: return false;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr || taking_input() != this)
            return false;
        if (box_ == widget || box_->isAncestorOf(widget))
            return false;
        if (event == box_->passed_up) {
            box_->passed_up = nullptr;
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            box_->take_key(key->key(), key->modifiers());
        }
        return true;
    }

private:
    // Open guards, oldest first. When the newest takes its entry out, the one before it is in
    // charge again.
    static std::vector<ModalGuard*>& guards()
    {
        static std::vector<ModalGuard*> open;
        return open;
    }

    // The newest box still waiting for its answer.
    static const ModalGuard* taking_input()
    {
        for (auto it = guards().rbegin(); it != guards().rend(); ++it)
            if ((*it)->box_ != nullptr && !(*it)->box_->answered)
                return *it;
        return nullptr;
    }

    QPointer<MessageBoxPanel> box_;
};

}  // namespace

int present_message_box(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    QWidget* screen = device_screen();
    if (screen == nullptr)
        return IDOK;
    QPointer<QWidget> focus = program_focus();
    auto* box = new MessageBoxPanel(screen, QString::fromUtf16(caption != nullptr ? caption : u"Error"),
                                    QString::fromUtf16(text != nullptr ? text : u""), type);
    QPointer<MessageBoxPanel> alive = box;
    {
        ModalGuard guard(box);
        box->show();
        hold_in_front(box);
        box->ok->setFocus();
        run_modal_loop([&alive] { return alive == nullptr || alive->answered; });
    }
    // Ended by a quit without an answer: as if cancelled.
    int answer = IDOK;
    if (alive != nullptr)
        answer = alive->answered ? alive->answer : (alive->cancel != nullptr ? IDCANCEL : IDOK);
    release_from_front(box);
    delete alive.data();
    if (focus != nullptr)
        focus->setFocus();
    return answer;
}

}  // namespace platform_qt
