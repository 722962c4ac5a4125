// BUTTON (push, default push, automatic check box, group box), STATIC (text,
// SS_BITMAP, SS_ICON) and COMBOBOX (CBS_DROPDOWNLIST), each a Qt widget
// behind a window procedure, and what the built-in controls share.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/base/wide_string.h"
#include "platform/qt/controls.h"
#include "platform/qt/desktop.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/user/control_messages.h"
#include "platform/user/window_api.h"

namespace platform_qt {

namespace {

QString qstring(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

struct StaticState : ControlState {
    // The handle set_image last accepted as a picture, null while the label shows none. It is kept
    // to answer STM_GETIMAGE and to be returned when the next picture replaces it; this state does
    // not delete it.
    HGDIOBJ image = nullptr;
};

// The shared part of every built-in procedure: text and font.
bool common_message(Window& window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result)
{
    // True means the message is finished and result holds its answer. False leaves result
    // untouched, and the calling procedure goes on to its own messages.
    switch (message) {
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lparam);
        set_control_text(window, text != nullptr ? std::u16string(text) : std::u16string());
        *result = TRUE;
        return true;
    }
    case WM_GETTEXT: *result = copy_text(control_text(window), wparam, lparam); return true;
    case WM_GETTEXTLENGTH: *result = static_cast<LRESULT>(control_text(window).size()); return true;
    default:
        // Input messages end here with the answer 0, so the built-in procedures do not pass them
        // on to DefWindowProcW.
        if (is_input_message(message)) {
            claim_raw_input(window.handle, message, wparam);
            *result = 0;
            return true;
        }
        return false;
    }
}

// A drop-down list opens inside the device screen, as the handheld's did:
// below the box where it fits, else above it, else as tall as the screen
// allows (it scrolls). Qt alone would place it anywhere on the desktop.
class DeviceComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        // Qt's own call comes first because it creates, sizes and shows the list's window; the
        // geometry read below is the one Qt chose, and it is then corrected.
        QComboBox::showPopup();
        QWidget* list = view() != nullptr ? view()->window() : nullptr;
        QWidget* screen = device_screen();
        // If the view has no window of its own, view()->window() is the window that holds the box,
        // and setting its geometry would move that whole window instead of the list.
        if (list == nullptr || list == window() || screen == nullptr)
            return;
        const QRect bounds(screen->mapToGlobal(QPoint(0, 0)), screen->size());
        const QRect box(mapToGlobal(QPoint(0, 0)), size());
        QRect placed = list->geometry();
        // The size is limited before the position: std::clamp needs its lower bound not to exceed
        // its upper one, which holds only once the list is no wider than the screen.
        // QRect::right() is left + width - 1, hence the + 1. With a screen at left 100, 240 wide,
        // and a list 80 wide, left may run from 100 to 260.
        placed.setWidth(std::min(placed.width(), bounds.width()));
        placed.setHeight(std::min(placed.height(), bounds.height()));
        placed.moveLeft(std::clamp(placed.left(), bounds.left(), bounds.right() + 1 - placed.width()));
        // For a screen with top 0 and height 320 and a box with top 200 and height 20, a list 120
        // high would end at 340 below the box, so it goes above, with its top at 80. A list 250
        // high fits on neither side and is set against the screen's lower edge, with its top at
        // 70, covering the box.
        if (box.bottom() + 1 + placed.height() <= bounds.bottom() + 1)
            placed.moveTop(box.bottom() + 1);
        else if (box.top() - placed.height() >= bounds.top())
            placed.moveTop(box.top() - placed.height());
        else
            placed.moveTop(bounds.bottom() + 1 - placed.height());
        list->setGeometry(placed);
    }
};

// Returns the picture shown before; a handle that is no picture clears the control.
LRESULT set_image(HWND handle, QLabel& label, StaticState& state, HGDIOBJ picture)
{
    HGDIOBJ previous = state.image;
    GdiObject* image = image_object(picture);
    state.image = image != nullptr ? picture : nullptr;
    if (image != nullptr) {
        label.setPixmap(image->pixmap);
        mirror_navigation_picture(handle, image->pixmap);
        // SS_ICON and a zero size take the picture's own size.
        if (label.width() == 0 || label.height() == 0)
            label.resize(image->pixmap.size());
    } else {
        label.clear();
    }
    return reinterpret_cast<LRESULT>(previous);
}

QComboBox* combo_of(Window* window)
{
    // A null window, a null widget and a widget of another class all give null, so combo_procedure
    // needs just one test before it uses the box.
    return window != nullptr ? qobject_cast<QComboBox*>(window->widget.data()) : nullptr;
}

// An item index arrives as a signed 32-bit number.
int item_index(WPARAM wparam)
{
    // The narrowing restores the sign where WPARAM is wider than 32 bits: 0xFFFFFFFF becomes -1,
    // which insert_item takes as the end of the list and select_item as no selection.
    return static_cast<int>(static_cast<LONG>(wparam));
}

LRESULT insert_item(QComboBox& combo, int index, LPCWSTR text)
{
    // An index equal to the count is valid and appends. With three items, -1 and 4 both become 3,
    // and the index really used is what the caller gets back.
    if (index < 0 || index > combo.count())
        index = combo.count();
    QSignalBlocker blocker(&combo);
    // Read before the insertion, because Qt makes the first item put into an empty box current,
    // and afterwards it could not be told that nothing had been selected. With a selection
    // present, Qt itself keeps it on the same item.
    const int selected = combo.currentIndex();
    combo.insertItem(index, text != nullptr ? QString::fromUtf16(text) : QString());
    // Inserting into an empty box selects nothing, as the handheld does.
    if (selected < 0)
        combo.setCurrentIndex(-1);
    return index;
}

LRESULT select_item(QComboBox& combo, int index)
{
    QSignalBlocker blocker(&combo);
    // An index of -1 is the caller's way to clear the selection. It takes this path too, so CB_ERR
    // comes back although the clearing was done.
    if (index < 0 || index >= combo.count()) {
        combo.setCurrentIndex(-1);
        return CB_ERR;
    }
    combo.setCurrentIndex(index);
    return index;
}

LRESULT clear_items(QComboBox& combo)
{
    QSignalBlocker blocker(&combo);
    combo.clear();
    return 0;
}

LRESULT item_length(const QComboBox& combo, int index)
{
    // Counted in UTF-16 units without the terminating zero, the same number copy_item returns. A
    // caller must add one unit for the terminator when it sizes the buffer.
    return index >= 0 && index < combo.count() ? combo.itemText(index).size() : CB_ERR;
}

LRESULT copy_item(const QComboBox& combo, int index, LPWSTR buffer)
{
    if (index < 0 || index >= combo.count() || buffer == nullptr)
        return CB_ERR;
    // The handheld's call has no capacity: the caller sized it by CB_GETLBTEXTLEN.
    std::u16string text = combo.itemText(index).toStdU16String();
    std::copy(text.begin(), text.end(), buffer);
    // The terminator goes one unit past the text: an item of 5 units writes 6 and returns 5.
    buffer[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

}  // namespace

LRESULT copy_text(const std::u16string& text, WPARAM capacity, LPARAM buffer)
{
    if (capacity == 0 || buffer == 0)
        return 0;
    return static_cast<LRESULT>(wide_copy(reinterpret_cast<LPWSTR>(buffer), capacity, text.c_str()));
}

void notify_parent(HWND control, UINT code)
{
    Window* window = find_window(control);
    // The window is looked up by handle on each call, so a notification for a control that is no
    // longer found, or that is not a child, is dropped.
    if (window == nullptr || !window->is_child())
        return;
    // Sent, not posted, so the parent has handled it before this returns. The id is the low word
    // and the code the high one: id 10 with CBN_SELCHANGE, which is 1, arrives as 0x1000A.
    SendMessageW(window->parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(window->id), code),
                 reinterpret_cast<LPARAM>(control));
}

std::u16string control_text(Window& window)
{
    QWidget* widget = window.widget;
    switch (window.window_class->kind) {
    case ControlKind::edit: return edit_text(window);
    case ControlKind::button:
        // A QGroupBox is not a QAbstractButton, so the button kind needs both casts. If neither
        // fits, as with a null widget, the stored text answers.
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            return group->title().toStdU16String();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text().toStdU16String();
        return window.text;
    case ControlKind::static_text:
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text().toStdU16String();
        return window.text;
    case ControlKind::combo_box: {
        QComboBox* combo = qobject_cast<QComboBox*>(widget);
        return combo != nullptr && combo->currentIndex() >= 0 ? combo->currentText().toStdU16String()
                                                              : std::u16string();
    }
    default: return window.text;
    }
}

void set_control_text(Window& window, const std::u16string& text)
{
    // Stored before the widget is tested, so a control without a widget still keeps its text for
    // control_text to fall back on.
    window.text = text;
    QWidget* widget = window.widget;
    if (widget == nullptr)
        return;
    switch (window.window_class->kind) {
    case ControlKind::edit: set_edit_text(window, text); break;
    case ControlKind::button:
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(qstring(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(qstring(text));
        break;
    case ControlKind::static_text:
        // A QLabel holds either text or a pixmap, and setText would drop the pixmap. While a
        // picture is shown, new text goes into window.text only.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->pixmap().isNull())
            label->setText(qstring(text));
        break;
    default: widget->update(); break;
    }
}

QWidget* make_button_widget(Window& window, QWidget* parent)
{
    // The click handlers capture the handle by value and not the Window reference; notify_parent
    // finds the window again at each click.
    HWND handle = window.handle;
    switch (window.style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
    case BS_CHECKBOX: {
        auto* box = new QCheckBox(parent);
        // Qt toggles the box before it emits clicked, so a parent that asks BM_GETCHECK while
        // handling BN_CLICKED gets the new state. setChecked does not emit clicked, so BM_SETCHECK
        // sends no notification.
        QObject::connect(box, &QCheckBox::clicked, [handle] { notify_parent(handle, BN_CLICKED); });
        return box;
    }
    case BS_GROUPBOX: {
        // A frame behind its neighbours: it takes no input and stays at the bottom.
        auto* group = new QGroupBox(parent);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setFocusPolicy(Qt::NoFocus);
        group->lower();
        return group;
    }
    default: {
        auto* button = new QPushButton(parent);
        // Inside a QDialog, Qt makes push buttons auto-default, which lets the focused one take
        // over the default role. With that off, the role follows the BS_DEFPUSHBUTTON style.
        button->setAutoDefault(false);
        button->setDefault((window.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(button, &QPushButton::clicked, [handle] { notify_parent(handle, BN_CLICKED); });
        return button;
    }
    }
}

LRESULT button_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    Window* window = find_window(handle);
    if (window == nullptr || window->widget == nullptr)
        return DefWindowProcW(handle, message, wparam, lparam);
    LRESULT result = 0;
    if (common_message(*window, message, wparam, lparam, &result))
        return result;
    // Null for a group box, which then ignores BM_SETCHECK and reports BST_UNCHECKED. Push buttons
    // give the same answers through isCheckable, as they are not made checkable here.
    auto* button = qobject_cast<QAbstractButton*>(window->widget.data());
    switch (message) {
    case BM_SETCHECK:
        if (button != nullptr && button->isCheckable())
            button->setChecked(wparam == BST_CHECKED);
        return 0;
    case BM_GETCHECK:
        return button != nullptr && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    default: return DefWindowProcW(handle, message, wparam, lparam);
    }
}

QWidget* make_static_widget(Window& window, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Left to itself, QLabel guesses the format and would render a text such as <b>x</b> as markup
    // instead of showing its characters.
    label->setTextFormat(Qt::PlainText);
    const DWORD type = window.style & SS_TYPEMASK;
    if (type == SS_CENTER)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    else if (type == SS_RIGHT)
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    else
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only these three text types wrap; other types, such as SS_LEFTNOWORDWRAP, keep a long line
    // whole.
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    // static_procedure casts window.state to StaticState without a check, so the state has to be
    // created together with the label.
    window.state = std::make_unique<StaticState>();
    return label;
}

LRESULT static_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    Window* window = find_window(handle);
    auto* label = window != nullptr ? qobject_cast<QLabel*>(window->widget.data()) : nullptr;
    if (label == nullptr)
        return DefWindowProcW(handle, message, wparam, lparam);
    LRESULT result = 0;
    if (common_message(*window, message, wparam, lparam, &result))
        return result;
    auto* state = static_cast<StaticState*>(window->state.get());
    switch (message) {
    case STM_SETIMAGE: return set_image(handle, *label, *state, reinterpret_cast<HGDIOBJ>(lparam));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(state->image);
    default: return DefWindowProcW(handle, message, wparam, lparam);
    }
}

QWidget* make_combo_widget(Window& window, QWidget* parent)
{
    auto* combo = new DeviceComboBox(parent);
    // The low two bits hold the combo type. CBS_DROPDOWN is 2 and gets an edit field;
    // CBS_DROPDOWNLIST is 3 and does not, so the whole pair must be compared, not a single bit.
    combo->setEditable((window.style & 0x3) == CBS_DROPDOWN);
    HWND handle = window.handle;
    // Qt emits activated when the user picks an item, even the one already current, and not for
    // setCurrentIndex. CB_SETCURSEL therefore sends no CBN_SELCHANGE to the parent.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated),
                     [handle](int) { notify_parent(handle, CBN_SELCHANGE); });
    return combo;
}

LRESULT combo_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    Window* window = find_window(handle);
    QComboBox* combo = combo_of(window);
    if (combo == nullptr)
        return DefWindowProcW(handle, message, wparam, lparam);
    LRESULT result = 0;
    // WM_SETTEXT is held back from the shared part, which would store the text and answer TRUE;
    // the switch below refuses it instead. Reading the text still goes through there and yields
    // the selected item, or an empty string without a selection.
    if (message != WM_SETTEXT && common_message(*window, message, wparam, lparam, &result))
        return result;
    switch (message) {
    case WM_SETTEXT: return CB_ERR;  // a drop-down list has no text of its own
    case CB_ADDSTRING: return insert_item(*combo, combo->count(), reinterpret_cast<LPCWSTR>(lparam));
    case CB_INSERTSTRING: return insert_item(*combo, item_index(wparam), reinterpret_cast<LPCWSTR>(lparam));
    case CB_SETCURSEL: return select_item(*combo, item_index(wparam));
    case CB_GETCURSEL: return combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
    case CB_GETCOUNT: return combo->count();
    case CB_RESETCONTENT: return clear_items(*combo);
    case CB_GETLBTEXTLEN: return item_length(*combo, item_index(wparam));
    case CB_GETLBTEXT: return copy_item(*combo, item_index(wparam), reinterpret_cast<LPWSTR>(lparam));
    default: return DefWindowProcW(handle, message, wparam, lparam);
    }
}

}  // namespace platform_qt
