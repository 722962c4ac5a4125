// Showing menus: TrackPopupMenuEx, and the shell's menu bar whose buttons
// drop down the popups of a menu resource.
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/controls.h"
#include "platform/qt/queue.h"
#include "platform/qt/screen.h"
#include "platform/qt/window_table.h"
#include "platform/shell/menu_bar_layout.h"
#include "platform/shell/shell_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/menu_model.h"
#include "platform/user/resource_api.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

void fill(QMenu& qmenu, HMENU handle, UINT* chosen, int depth)
{
    Menu* menu = menu_of(handle);
    if (menu == nullptr || depth > 16)
        return;
    // Kept as the menu holds them: a trailing separator stays.
    qmenu.setSeparatorsCollapsible(false);
    qmenu.setFont(device_font());
    for (const MenuItem& item : menu->items) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            qmenu.addSeparator();
            continue;
        }
        QString text = QString::fromStdU16String(item.text);
        if ((item.flags & MF_POPUP) != 0) {
            QMenu* sub = qmenu.addMenu(text);
            fill(*sub, item.popup, chosen, depth + 1);
            continue;
        }
        QAction* action = qmenu.addAction(text);
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
        if ((item.flags & MF_CHECKED) != 0) {
            action->setCheckable(true);
            action->setChecked(true);
            // An exclusive group is what draws the radio mark.
            if (item.radio)
                (new QActionGroup(&qmenu))->addAction(action);
        }
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, [chosen, id] { *chosen = id; });
    }
}

struct MenuBarButton {
    int command;
    HMENU popup;
    BYTE state;
    BYTE style;
    QPushButton* widget;
};

struct MenuBarState : ControlState {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    std::vector<MenuBarButton> buttons;
    ~MenuBarState() override { DestroyMenu(menu); }
};

class MenuBarWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xE8, 0xE8, 0xE8));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(0, 0, width(), 0);
    }
};

// Where a menu of `size` goes for the point: right of and below it, or
// above it when bottom-aligned, shifted left and up as far as it must to
// stay on the device screen.
QPoint place_on_screen(QPoint point, QSize size, bool bottom_aligned)
{
    int x = point.x();
    int y = bottom_aligned ? point.y() - size.height() : point.y();
    x = std::max(0, std::min(x, SCREEN_WIDTH - size.width()));
    y = std::max(0, std::min(y, SCREEN_HEIGHT - size.height()));
    return {x, y};
}

// A menu wider than the screen would be cut at its edge; its longest texts
// are shortened instead, as far as they must be to show whole. An item's
// width is its text and the style's columns around it: the check column
// before it and about as much after it (kept for shortcuts and arrows, which
// our menus have none of), so a text may run into that free column.
void fit_width(QMenu& qmenu)
{
    const int excess = qmenu.sizeHint().width() - SCREEN_WIDTH;
    if (excess <= 0)
        return;
    const QFontMetrics metrics(qmenu.font());
    int widest = 0;
    for (QAction* action : qmenu.actions())
        widest = std::max(widest, metrics.horizontalAdvance(action->text()));
    constexpr int EDGE_MARGIN = 4;
    const int free_after_text = std::max(0, (qmenu.sizeHint().width() - widest) / 2 - EDGE_MARGIN);
    if (excess <= free_after_text)
        return;
    const int room = std::max(metrics.averageCharWidth(), widest - excess + free_after_text);
    for (QAction* action : qmenu.actions())
        if (!action->isSeparator() && metrics.horizontalAdvance(action->text()) > room)
            action->setText(metrics.elidedText(action->text(), Qt::ElideRight, room));
}

}  // namespace

// Shows the popup and runs a nested loop until it closes; the chosen
// command, or 0.
UINT run_popup(HMENU handle, QPoint device_point, bool bottom_aligned)
{
    QMenu qmenu(device_screen());
    UINT chosen = 0;
    fill(qmenu, handle, &chosen, 0);
    if (qmenu.isEmpty())
        return 0;
    qmenu.setMaximumSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    qmenu.ensurePolished();
    fit_width(qmenu);
    QSize size = qmenu.sizeHint().boundedTo(qmenu.maximumSize());
    QPoint global = device_screen()->mapToGlobal(place_on_screen(device_point, size, bottom_aligned));
    qmenu.popup(global);
    run_modal_loop([&qmenu] { return !qmenu.isVisible(); });
    return chosen;
}

QWidget* make_menu_bar_widget(Window& window, QWidget* parent)
{
    auto* widget = new MenuBarWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(2, 2, 2, 1);
    layout->setSpacing(2);
    layout->addStretch();
    window.state = std::make_unique<MenuBarState>();
    return widget;
}

LRESULT menu_bar_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    Window* window = find_window(handle);
    auto* bar = window != nullptr ? dynamic_cast<MenuBarState*>(window->state.get()) : nullptr;
    if (bar == nullptr || message != TB_GETBUTTONINFOW)
        return DefWindowProcW(handle, message, wparam, lparam);
    auto* info = reinterpret_cast<TBBUTTONINFOW*>(lparam);
    if (info == nullptr || (info->cbSize != TBBUTTONINFOW_HANDHELD_SIZE && info->cbSize != sizeof(TBBUTTONINFOW)))
        return -1;
    for (std::size_t i = 0; i < bar->buttons.size(); ++i) {
        const MenuBarButton& button = bar->buttons[i];
        if (button.command != static_cast<int>(wparam))
            continue;
        if ((info->dwMask & TBIF_LPARAM) != 0)
            info->lParam = reinterpret_cast<UINT_PTR>(button.popup);
        if ((info->dwMask & TBIF_COMMAND) != 0)
            info->idCommand = button.command;
        if ((info->dwMask & TBIF_STATE) != 0)
            info->fsState = button.state;
        if ((info->dwMask & TBIF_STYLE) != 0)
            info->fsStyle = button.style;
        return static_cast<LRESULT>(i);
    }
    return -1;
}

}  // namespace platform_qt

using namespace platform_qt;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*)
{
    if (menu_of(menu) == nullptr)
        return FALSE;
    UINT chosen = run_popup(menu, QPoint(x, y), (flags & TPM_BOTTOMALIGN) != 0);
    if ((flags & TPM_RETURNCMD) != 0)
        return static_cast<BOOL>(chosen);
    if (chosen != 0 && owner != nullptr)
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

BOOL DrawMenuBar(HWND window)
{
    // Popups are built from the menu each time they drop down; a repaint
    // of the bar is all there is to do.
    for (HWND handle : top_level_windows()) {
        Window* bar = find_window(handle);
        if (bar != nullptr && bar->window_class->kind == ControlKind::menu_bar && bar->parent == window) {
            if (bar->widget != nullptr)
                bar->widget->update();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    if (info == nullptr || (info->cbSize != SHMENUBARINFO_HANDHELD_SIZE && info->cbSize != sizeof(SHMENUBARINFO)))
        return FALSE;
    HRSRC resource = FindResourceW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId), RT_RCDATA);
    if (resource == nullptr)
        return FALSE;
    MenuBarLayout layout;
    if (!parse_menu_bar_layout(LockResource(LoadResource(info->hInstRes, resource)),
                               SizeofResource(info->hInstRes, resource), &layout))
        return FALSE;
    HMENU menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(layout.menu_id));
    if (menu == nullptr)
        return FALSE;
    HWND bar = CreateWindowExW(0, u"menu_worker", u"", WS_POPUP | WS_VISIBLE, 0, MENU_BAR_TOP, SCREEN_WIDTH,
                               MENU_BAR_HEIGHT, info->hwndParent, nullptr, info->hInstRes, nullptr);
    Window* window = find_window(bar);
    if (window == nullptr) {
        DestroyMenu(menu);
        return FALSE;
    }
    auto* state = static_cast<MenuBarState*>(window->state.get());
    state->menu = menu;
    state->owner = info->hwndParent;
    auto* box = static_cast<QHBoxLayout*>(window->widget->layout());
    for (const MenuBarButtonLayout& spec : layout.buttons) {
        WCHAR caption[64] = {};
        LoadStringW(info->hInstRes, spec.caption_string, caption, 64);
        auto* button = new QPushButton(QString::fromUtf16(caption), window->widget);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled((spec.state & TBSTATE_ENABLED) != 0);
        box->insertWidget(box->count() - 1, button);
        HMENU popup = GetSubMenu(menu, spec.popup_index);
        state->buttons.push_back(
            {spec.command, popup, static_cast<BYTE>(spec.state), static_cast<BYTE>(spec.style), button});
        HWND owner = info->hwndParent;
        QObject::connect(button, &QPushButton::clicked, [button, popup, owner] {
            QPoint top_left = button->mapTo(device_screen(), QPoint(0, 0));
            TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, top_left.x(), top_left.y(), owner, nullptr);
        });
    }
    info->hwndMB = bar;
    return TRUE;
}
