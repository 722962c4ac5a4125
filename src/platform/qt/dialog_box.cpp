// Modal dialogs from templates. Dialog units become device pixels with the
// base units of the dialog's font; the owner is disabled while the dialog's
// nested loop runs.
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPointer>

#include "platform/gdi/gdi_api.h"
#include "platform/qt/controls.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/queue.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/shell/shell_api.h"
#include "platform/user/control_messages.h"
#include "platform/user/dialog_api.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

// Runs modal dialogs built from templates and returns the result given to EndDialog.
// DialogBoxIndirectParamW creates the popup, hangs a DialogState on its window, adds the controls,
// sends WM_INITDIALOG and then sits in a nested loop until the state is marked ended or the window
// is gone. Messages reach the program's DLGPROC through dialog_procedure, and DialogWidget turns
// Enter and Escape into WM_COMMAND on the same path. EndDialog only marks the shared state; the
// code after the loop enables the owner, destroys the window and gives the focus back.
struct DialogState : ControlState {
    DLGPROC procedure = nullptr;
    bool initialised = false;
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    std::vector<HGDIOBJ> pictures;  // loaded for the template's statics
    // The state owns the dialog's font and the template's pictures, so they live as long as the
    // window's state does.
    ~DialogState() override
    {
        DeleteObject(font);
        for (HGDIOBJ picture : pictures)
            DeleteObject(picture);
    }
};

// Gives null for an unknown handle and also for a window whose state is of another kind, which is
// how EndDialog turns down handles that are no dialogs.
DialogState* dialog_state(HWND dialog)
{
    Window* window = find_window(dialog);
    return window != nullptr ? dynamic_cast<DialogState*>(window->state.get()) : nullptr;
}

// Enter and Escape that no control took: the default button's command, or
// IDOK, and IDCANCEL, as the dialog's keyboard interface has it.
class DialogWidget : public QWidget {
public:
    DialogWidget(QWidget* parent, HWND dialog) : QWidget(parent), dialog_(dialog)
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        Window* window = find_window(dialog_);
        if (window == nullptr)
            return;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            int id = IDOK;
            HWND button = nullptr;
            // The first default button in child order wins. Without one the command is IDOK with a
            // null button handle.
            for (HWND child : window->children) {
                Window* control = find_window(child);
                if (control != nullptr && control->window_class->kind == ControlKind::button &&
                    (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    id = control->id;
                    button = child;
                    break;
                }
            }
            SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
        } else if (event->key() == Qt::Key_Escape) {
            SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDCANCEL)));
        } else {
            QWidget::keyPressEvent(event);
        }
    }

    // Tab goes round the template's tab stops (WS_TABSTOP) in template
    // order, never out to the windows behind the dialog.
    bool focusNextPrevChild(bool next) override
    {
        Window* window = find_window(dialog_);
        if (window == nullptr)
            return QWidget::focusNextPrevChild(next);
        std::vector<QWidget*> stops;
        for (HWND child : window->children) {
            Window* control = find_window(child);
            if (control != nullptr && control->widget != nullptr && (control->style & WS_TABSTOP) != 0 &&
                control->widget->isVisible() && control->widget->isEnabled())
                stops.push_back(control->widget);
        }
        // A stop also counts as focused when the focus is on a widget inside it. The round wraps:
        // with three stops, going back from index 0 gives (0 + 2) % 3 = 2.
        focus_round(stops, QApplication::focusWidget(), next);
        // True even when there are no stops, so that Qt does not look for a next widget elsewhere.
        return true;
    }

private:
    // Kept as a handle and looked up again for each event, since the window may have left the
    // table while its widget still gets events.
    HWND dialog_;
};

LRESULT dialog_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    DialogState* state = dialog_state(handle);
    // Until WM_INITDIALOG is due, messages caused by creating the controls skip the program's
    // procedure, which could not yet expect them.
    if (state != nullptr && state->initialised && state->procedure != nullptr) {
        // Nonzero means handled and is passed on as the message's result; zero lets the default
        // handling below run.
        if (INT_PTR handled = state->procedure(handle, message, wparam, lparam); handled != 0)
            return handled;
    }
    if (message == WM_CLOSE)
        return 0;  // a dialog ends only through EndDialog
    return DefWindowProcW(handle, message, wparam, lparam);
}

HFONT dialog_font(const DLGTEMPLATEW& dialog)
{
    LOGFONTW logfont{};
    // Points at the handheld's 96 dots per inch.
    const int points = (dialog.style & DS_SETFONT) != 0 && dialog.point_size != 0 ? dialog.point_size : 9;
    // Adding 36, half of 72, rounds to the nearest pixel: 9 points give (864 + 36) / 72 = 12, 8
    // points give 804 / 72 = 11. The negative sign asks for character height rather than cell
    // height.
    logfont.lfHeight = -(points * 96 + 36) / 72;
    // Stops one short of LF_FACESIZE, so a long name is cut and the zeroed structure still ends
    // it.
    if ((dialog.style & DS_SETFONT) != 0 && dialog.typeface != nullptr)
        for (int i = 0; i < LF_FACESIZE - 1 && dialog.typeface[i] != 0; ++i)
            logfont.lfFaceName[i] = dialog.typeface[i];
    return CreateFontIndirectW(&logfont);
}

struct BaseUnits {
    int x;
    int y;
};

BaseUnits base_units(HFONT font)
{
    GdiObject* object = font_object(font);
    if (object == nullptr)
        return {6, 13};
    QFontMetrics metrics(object->font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Rounded half of the advance over each pair of letters.
    const int pairs = static_cast<int>(letters.size()) / 2;
    // An advance of 338 over 26 pairs is 13 a pair, and (13 + 1) / 2 gives a width of 7.
    const int width = (metrics.horizontalAdvance(letters) / pairs + 1) / 2;
    return {std::max(width, 1), std::max(metrics.height(), 1)};
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// With base units 6 and 13, x 10 becomes 60 / 4 = 15 and y 10 becomes 130 / 8 = 16, the fraction
// dropped.
QRect to_pixels(BaseUnits units, short x, short y, short cx, short cy)
{
    return QRect(x * units.x / 4, y * units.y / 8, cx * units.x / 4, cy * units.y / 8);
}

void add_item(HWND dialog, HINSTANCE instance, HFONT font, BaseUnits units, const DLGITEMTEMPLATEW& item,
              DialogState& state)
{
    QRect box = to_pixels(units, item.x, item.y, item.cx, item.cy);
    // The text may be a resource number instead of a pointer. It must not be read as a string, so
    // the control is created with empty text and gets its picture below.
    const bool picture_name = item.text != nullptr && IS_INTRESOURCE(item.text);
    const bool combo = item.window_class != nullptr && find_class(item.window_class) == find_class(u"COMBOBOX");
    if (combo) {
        // The template's height includes the dropped-down list.
        GdiObject* object = font_object(font);
        const int field = object != nullptr ? QFontMetrics(object->font).height() + 8 : 20;
        box.setHeight(std::min(box.height(), field));
    }
    HWND control = CreateWindowExW(item.dwExtendedStyle, item.window_class, picture_name ? u"" : item.text,
                                   item.style | WS_CHILD, box.x(), box.y(), box.width(), box.height(), dialog,
                                   reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
    if (control == nullptr)
        return;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // A control that is no tab stop takes the focus from the stylus only.
    if (Window* window = find_window(control); window != nullptr && window->widget != nullptr &&
                                               (item.style & WS_TABSTOP) == 0 &&
                                               (window->widget->focusPolicy() & Qt::TabFocus) != 0)
        window->widget->setFocusPolicy(Qt::ClickFocus);
    if (picture_name) {
        const DWORD type = item.style & SS_TYPEMASK;
        if (type == SS_ICON) {
            if (HICON icon = LoadIconW(instance, item.text)) {
                SendMessageW(control, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
                // Handed to the state, which deletes it with the dialog; the control is only told
                // to show it.
                state.pictures.push_back(icon);
            }
        } else if (type == SS_BITMAP) {
            if (HBITMAP bitmap = LoadBitmapW(instance, item.text)) {
                SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
                state.pictures.push_back(bitmap);
            }
        }
    }
    // A group box goes beneath its siblings, or it could cover the controls it frames and take
    // their taps.
    if (Window* window = find_window(control); window != nullptr && qobject_cast<QGroupBox*>(window->widget.data()))
        window->widget->lower();
}

}  // namespace

QWidget* make_dialog_widget(Window& window, QWidget* parent)
{
    return new DialogWidget(parent, window.handle);
}

}  // namespace platform_qt

using namespace platform_qt;

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM param)
{
    if (dialog_template == nullptr || procedure == nullptr)
        return -1;
    const DLGTEMPLATEW& layout = *dialog_template;
    HFONT font = dialog_font(layout);
    BaseUnits units = base_units(font);
    QRect box = to_pixels(units, layout.x, layout.y, layout.cx, layout.cy);
    // Positions count from the work area under the navigation bar; a dialog
    // never leaves the screen.
    box.setWidth(std::min(box.width(), SCREEN_WIDTH));
    box.setHeight(std::min(box.height(), BELOW_NAVIGATION_BAR_HEIGHT));
    // The size is capped first, because std::clamp needs an upper bound that is not below the
    // lower one.
    box.moveTo(std::clamp(box.x(), 0, SCREEN_WIDTH - box.width()),
               std::clamp(box.y() + NAVIGATION_BAR_HEIGHT, NAVIGATION_BAR_HEIGHT, SCREEN_HEIGHT - box.height()));
    if ((layout.style & DS_CENTER) != 0)
        box.moveTo((SCREEN_WIDTH - box.width()) / 2,
                   NAVIGATION_BAR_HEIGHT + (BELOW_NAVIGATION_BAR_HEIGHT - box.height()) / 2);

    // Where the keyboard was, for it to go back there when the dialog ends.
    QPointer<QWidget> focus = program_focus();
    // Climbs from a control to its top-level window, since that is the one to disable and later
    // bring forward. A null owner stays null.
    HWND top_owner = owner;
    while (Window* w = find_window(top_owner)) {
        if (!w->is_child())
            break;
        top_owner = w->parent;
    }
    // WS_VISIBLE is held back so that the dialog appears only after WM_INITDIALOG has filled it
    // in.
    HWND dialog = CreateWindowExW(layout.dwExtendedStyle, u"#32770", layout.title != nullptr ? layout.title : u"",
                                  (layout.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP, box.x(), box.y(), box.width(),
                                  box.height(), top_owner, nullptr, instance, nullptr);
    Window* window = find_window(dialog);
    if (window == nullptr) {
        // No state owns the font yet, so it has to be deleted here.
        DeleteObject(font);
        return -1;
    }
    auto state_holder = std::make_unique<DialogState>();
    // The window takes ownership below. From WM_INITDIALOG on, this pointer is read only after
    // find_window has shown that the dialog still exists.
    DialogState* state = state_holder.get();
    state->procedure = procedure;
    state->font = font;
    window->state = std::move(state_holder);
    window->procedure = dialog_procedure;
    window->font = font;
    if (GdiObject* object = font_object(font))
        window->widget->setFont(object->font);

    HWND first_tab_stop = nullptr;
    for (WORD i = 0; i < layout.cdit && layout.items != nullptr; ++i) {
        add_item(dialog, instance, font, units, layout.items[i], *state);
        if (first_tab_stop == nullptr && (layout.items[i].style & WS_TABSTOP) != 0)
            first_tab_stop = GetDlgItem(dialog, layout.items[i].id);
    }

    // Remembered so that an owner already disabled, say by an outer dialog, is not enabled when
    // this one ends.
    const bool owner_was_enabled = top_owner != nullptr && IsWindowEnabled(top_owner);
    if (owner_was_enabled)
        EnableWindow(top_owner, FALSE);
    state->initialised = true;
    // A zero answer means the procedure has placed the focus itself.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first_tab_stop), param) != 0 &&
        first_tab_stop != nullptr)
        SetFocus(first_tab_stop);
    // The procedure may have ended or destroyed the dialog during WM_INITDIALOG; it is then never
    // shown.
    if (find_window(dialog) != nullptr && !state->ended) {
        window->style |= WS_VISIBLE;
        window->widget->show();
        bring_forward(dialog, false);
    }
    run_modal_loop([dialog, state] { return find_window(dialog) == nullptr || state->ended; });
    // A dialog whose window vanished during the loop counts as failed, as its state can no longer
    // be read.
    INT_PTR result = find_window(dialog) != nullptr ? state->result : -1;
    // Must come before bring_forward, which takes a disabled window to be under a modal dialog and
    // looks for one to put on top.
    if (owner_was_enabled)
        EnableWindow(top_owner, TRUE);
    DestroyWindow(dialog);
    if (top_owner != nullptr)
        bring_forward(top_owner, false);
    // The pointer turns null if the widget was deleted meanwhile, and a widget still disabled is
    // passed over.
    if (focus != nullptr && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    return result;
}

// Returns to the caller at once with the window intact, so a dialog procedure can go on using its
// controls after the call. If called again before the loop ends, the later result counts.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = dialog_state(dialog);
    if (state == nullptr)
        return FALSE;
    state->ended = true;
    state->result = result;
    return TRUE;
}

BOOL SHInitDialog(SHINITDLGINFO* info)
{
    if (info == nullptr || (info->dwMask & SHIDIM_FLAGS) == 0 || find_window(info->hDlg) == nullptr)
        return FALSE;
    const DWORD flags = info->dwFlags;
    // Full screen wins when both size flags are set.
    if ((flags & SHIDIF_SIZEDLGFULLSCREEN) != 0)
        MoveWindow(info->hDlg, 0, NAVIGATION_BAR_HEIGHT, SCREEN_WIDTH, BELOW_NAVIGATION_BAR_HEIGHT, TRUE);
    else if ((flags & SHIDIF_SIZEDLG) != 0)
        MoveWindow(info->hDlg, 0, WORK_AREA_TOP, SCREEN_WIDTH, WORK_AREA_HEIGHT, TRUE);
    if ((flags & SHIDIF_DONEBUTTON) != 0)
        set_done_button(info->hDlg, true);
    if ((flags & SHIDIF_SIPDOWN) != 0 && QGuiApplication::inputMethod() != nullptr)
        QGuiApplication::inputMethod()->hide();
    return TRUE;
}
