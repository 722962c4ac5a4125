// The Edit control: QLineEdit for one line, QPlainTextEdit (word-wrapped)
// with ES_MULTILINE. Text and selection indices cross in the program's CR LF
// view and are mapped to the widget's one-unit breaks here.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/qt/clipboard_text.h"
#include "platform/qt/controls.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/window_table.h"
#include "platform/user/control_messages.h"
#include "platform/user/crlf_text.h"
#include "platform/user/window_api.h"

namespace platform_qt {
namespace {

// Backs an edit control with a Qt widget and answers the window messages sent to it.
// make_edit_widget builds a QLineEdit or a QPlainTextEdit and leaves an EditState in window.state;
// edit_procedure finds that state again by handle and hands the work to the helpers. Which of the
// two widget pointers is set decides the path they take. In the multi-line case indices are
// converted on the way in and out, because the program counts two units for a break and the widget
// one. set_text replaces the whole text without EN_CHANGE, while insert_text replaces the
// selection and does not suppress it.
constexpr char16_t BLOCK_SEPARATOR = 0x2029;  // QTextDocument's block separator

// The widget keeps one unit per line break, so a CR LF selection that ends
// between CR and LF (as an entry's selection does, through its CR) has no
// widget position of its own. The last selection set is remembered and read
// back as given while the widget still shows it.
struct SetSelection {
    std::size_t from = 0, to = 0;                // CR LF units, as set
    std::size_t widget_from = 0, widget_to = 0;  // where the widget put it
    // Cleared by set_text and insert_text: once the text differs, the same widget positions may
    // stand for other CR LF indices.
    bool valid = false;
};

// Exactly one of line and text is set by make_edit_widget, and neither pointer owns its widget,
// which belongs to its Qt parent.
struct EditState : ControlState {
    QLineEdit* line = nullptr;
    QPlainTextEdit* text = nullptr;
    // True only while set_text runs, so that the textChanged handler can tell the program's own
    // replacement from other edits.
    bool programmatic = false;
    SetSelection set_selection;
};

EditState* edit_state(Window* window)
{
    // The cast gives null both for a window without state and for one whose state belongs to
    // another kind of control, so callers need one null check only.
    return window != nullptr ? dynamic_cast<EditState*>(window->state.get()) : nullptr;
}

std::u16string raw_text(EditState& edit)
{
    if (edit.line != nullptr)
        return edit.line->text().toStdU16String();
    // toRawText keeps U+2029 between blocks, one unit per break, so an index into this string is
    // also a cursor position in the document. The CR LF conversions rely on that.
    return edit.text->document()->toRawText().toStdU16String();
}

QString to_widget_text(EditState& edit, std::u16string_view text)
{
    if (edit.line != nullptr)
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    // Each break becomes one \n, which Qt turns into a new block on insertion.
    std::u16string single = to_single_breaks(text, u'\n');
    return QString::fromStdU16String(single);
}

void set_text(EditState& edit, std::u16string_view text)
{
    edit.set_selection.valid = false;
    // setPlainText emits textChanged before it returns, so the flag has to be set around the call.
    // The one-line widget needs no flag: its handler listens to textEdited, which setText does not
    // emit.
    edit.programmatic = true;
    if (edit.line != nullptr)
        edit.line->setText(to_widget_text(edit, text));
    else
        edit.text->setPlainText(to_widget_text(edit, text));
    edit.programmatic = false;
}

// Replaces the selection, or inserts at the caret when there is none. An empty text therefore just
// deletes the selection, which is how WM_CLEAR and cutting use it.
void insert_text(EditState& edit, std::u16string_view text)
{
    edit.set_selection.valid = false;
    if (edit.line != nullptr) {
        // One line takes text up to the first break.
        std::size_t end = text.find_first_of(u"\r\n");
        // Without a break, end is npos and the minimum falls back to the whole length. For
        // "ab\r\ncd" end is 2 and only "ab" goes in.
        edit.line->insert(QString::fromUtf16(text.data(), static_cast<qsizetype>(std::min(end, text.size()))));
    } else {
        edit.text->insertPlainText(to_widget_text(edit, text));
    }
}

// Gives the ordered selection in the widget's own units; with nothing selected both values are the
// caret position.
std::pair<std::size_t, std::size_t> widget_selection(EditState& edit)
{
    if (edit.line != nullptr) {
        // Must be asked first: without a selection selectionStart() is -1, which would turn into a
        // huge unsigned index.
        if (!edit.line->hasSelectedText()) {
            auto caret = static_cast<std::size_t>(edit.line->cursorPosition());
            return {caret, caret};
        }
        auto start = static_cast<std::size_t>(edit.line->selectionStart());
        return {start, start + static_cast<std::size_t>(edit.line->selectedText().size())};
    }
    QTextCursor cursor = edit.text->textCursor();
    return {static_cast<std::size_t>(cursor.selectionStart()), static_cast<std::size_t>(cursor.selectionEnd())};
}

// Sets the selection from CR LF indices. A negative start only drops the selection, a negative end
// means the end of the text, and reversed or overlong indices are put in order and clipped.
void select(EditState& edit, LONG start, LONG end)
{
    std::u16string raw = raw_text(edit);
    // The limit has to be in the program's units: "ab", break, "cd" is 5 units in the widget but 6
    // here.
    const std::size_t length_crlf = edit.line != nullptr ? raw.size() : crlf_index_of(raw, BLOCK_SEPARATOR, raw.size());
    if (start < 0) {
        // Removes the selection, caret where it was.
        auto [from, to] = widget_selection(edit);
        (void)from;
        if (edit.line != nullptr)
            edit.line->setCursorPosition(static_cast<int>(to));
        else {
            QTextCursor cursor = edit.text->textCursor();
            cursor.clearSelection();
            edit.text->setTextCursor(cursor);
        }
        return;
    }
    std::size_t from = static_cast<std::size_t>(start);
    std::size_t to = end < 0 ? length_crlf : static_cast<std::size_t>(end);
    // Ordering comes before clipping, and after the negative end is resolved. With 6 units of
    // text, start 10 and end -1 give 10 and 6, are swapped to 6 and 10, and clip to 6 and 6: a
    // caret at the end.
    if (from > to)
        std::swap(from, to);
    from = std::min(from, length_crlf);
    to = std::min(to, length_crlf);
    if (edit.line != nullptr) {
        if (from == to)
            edit.line->setCursorPosition(static_cast<int>(from));
        else
            edit.line->setSelection(static_cast<int>(from), static_cast<int>(to - from));
        return;
    }
    QTextCursor cursor(edit.text->document());
    // The first call moves anchor and caret together, the second with KeepAnchor moves the caret
    // alone. The caret so ends up at the higher index.
    cursor.setPosition(static_cast<int>(single_index_of(raw, BLOCK_SEPARATOR, from)));
    cursor.setPosition(static_cast<int>(single_index_of(raw, BLOCK_SEPARATOR, to)), QTextCursor::KeepAnchor);
    edit.text->setTextCursor(cursor);
    // Remembers what was asked for beside what the cursor really holds. In "ab\r\ncd" an end of 3
    // lies between CR and LF; mapping the widget position back could not give 3, but the record
    // can.
    edit.set_selection = {from, to, static_cast<std::size_t>(cursor.selectionStart()),
                          static_cast<std::size_t>(cursor.selectionEnd()), true};
}

// The selection in CR LF units: the one set, while the widget still shows
// it, else the widget's own, mapped.
std::pair<std::size_t, std::size_t> crlf_selection(EditState& edit)
{
    auto [from, to] = widget_selection(edit);
    if (edit.text == nullptr)
        return {from, to};
    const SetSelection& set = edit.set_selection;
    // Any move of the caret or selection in the widget makes the positions differ, and the
    // remembered pair is then passed over in favour of the mapped one.
    if (set.valid && set.widget_from == from && set.widget_to == to)
        return {set.from, set.to};
    std::u16string raw = raw_text(edit);
    return {crlf_index_of(raw, BLOCK_SEPARATOR, from), crlf_index_of(raw, BLOCK_SEPARATOR, to)};
}

// What copying takes: the selected units of the CR LF text.
std::u16string selected_text(EditState& edit)
{
    if (edit.line != nullptr)
        return edit.line->selectedText().toStdU16String();
    auto [from, to] = crlf_selection(edit);
    std::u16string text = to_crlf_breaks(raw_text(edit), BLOCK_SEPARATOR);
    // substr throws when its start lies past the end, so both ends are clipped to the converted
    // text first.
    from = std::min(from, text.size());
    return text.substr(from, std::min(to, text.size()) - from);
}

void scroll_lines(EditState& edit, LONG lines)
{
    if (edit.text == nullptr)
        return;
    QScrollBar* bar = edit.text->verticalScrollBar();
    // The bar of a QPlainTextEdit counts lines, so the amount is added as it is. setValue keeps
    // the result within the bar's range, and a negative amount scrolls up.
    bar->setValue(bar->value() + static_cast<int>(lines));
}

void scroll(EditState& edit, WPARAM code)
{
    if (edit.text == nullptr)
        return;
    QScrollBar* bar = edit.text->verticalScrollBar();
    // Only the low word holds the scroll code; the high word can carry a thumb position. Codes not
    // listed here, thumb tracking among them, do nothing.
    switch (LOWORD(code)) {
    case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_TOP: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: break;
    }
}

// Qt draws the selection of an unfocused widget with the Inactive colours. Copying the Active ones
// over them keeps it looking the same when focus leaves, as ES_NOHIDESEL asks.
void keep_selection_visible(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    widget->setPalette(palette);
}

}  // namespace

QWidget* make_edit_widget(Window& window, QWidget* parent)
{
    auto state = std::make_unique<EditState>();
    // Kept as a bare pointer because the state itself is moved into window.state at the end. The
    // move does not change the address, so the pointer captured by the textChanged handler stays
    // good for as long as window.state holds that object.
    EditState* edit = state.get();
    HWND handle = window.handle;
    QWidget* widget = nullptr;
    if ((window.style & ES_MULTILINE) != 0) {
        auto* text = new QPlainTextEdit(parent);
        // Lines wrap unless the control scrolls sideways.
        text->setLineWrapMode((window.style & (ES_AUTOHSCROLL | WS_HSCROLL)) != 0 ? QPlainTextEdit::NoWrap
                                                                                  : QPlainTextEdit::WidgetWidth);
        text->setVerticalScrollBarPolicy((window.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setFrameShape((window.style & WS_BORDER) != 0 ? QFrame::Box : QFrame::NoFrame);
        text->setReadOnly((window.style & ES_READONLY) != 0);
        // The Tab key moves on to the next control instead of entering a tab; a tab sent as
        // WM_CHAR is still inserted by type_character.
        text->setTabChangesFocus(true);
        text->setUndoRedoEnabled(false);
        QObject::connect(text, &QPlainTextEdit::textChanged, [edit, handle] {
            if (!edit->programmatic)
                notify_parent(handle, EN_CHANGE);
        });
        // In a scroll area the mouse events go to the viewport, so the filter is put there and not
        // on the outer widget.
        install_input_filter(text->viewport(), handle);
        edit->text = text;
        widget = text;
    } else {
        auto* line = new QLineEdit(parent);
        // QLineEdit cuts text at 32767 characters by default; this lifts that limit.
        line->setMaxLength(0x7FFFFFFF);
        line->setFrame((window.style & WS_BORDER) != 0);
        line->setReadOnly((window.style & ES_READONLY) != 0);
        if ((window.style & ES_CENTER) != 0)
            line->setAlignment(Qt::AlignHCenter);
        QObject::connect(line, &QLineEdit::textEdited, [handle] { notify_parent(handle, EN_CHANGE); });
        edit->line = line;
        widget = line;
    }
    // Text enters through messages only; a drop would bypass the chain.
    widget->setAcceptDrops(false);
    // The viewport is a widget with a drop setting of its own, so it is switched off separately.
    if (edit->text != nullptr)
        edit->text->viewport()->setAcceptDrops(false);
    if ((window.style & ES_NOHIDESEL) != 0)
        keep_selection_visible(widget);
    window.state = std::move(state);
    return widget;
}

// Enters one character as if typed, replacing a selection. Backspace deletes, CR makes a break in
// the multi-line widget only, and control characters other than tab are dropped, LF included.
void type_character(HWND handle, char16_t unit)
{
    Window* window = find_window(handle);
    EditState* edit = edit_state(window);
    // window is read only after edit proved non-null, which edit_state never returns for a null
    // window.
    if (edit == nullptr || (window->style & ES_READONLY) != 0)
        return;
    if (unit == u'\b') {
        if (edit->line != nullptr)
            edit->line->backspace();
        else
            edit->text->textCursor().deletePreviousChar();
    } else if (unit == u'\r') {
        if (edit->text != nullptr)
            edit->text->insertPlainText(QStringLiteral("\n"));
    } else if (unit >= 0x20 || unit == u'\t') {
        char16_t text[2] = {unit, 0};
        insert_text(*edit, text);
    }
}

namespace {

std::u16string_view text_of(LPARAM lparam)
{
    auto* text = reinterpret_cast<LPCWSTR>(lparam);
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

LRESULT copy_selection(const Window& window, EditState& edit, bool cut)
{
    std::u16string text = selected_text(edit);
    // With nothing selected the clipboard keeps its old content.
    if (!text.empty())
        set_clipboard_text(text);
    // The text was taken above, before it is deleted here. A read-only control still copies on a
    // cut but loses nothing.
    if (cut && (window.style & ES_READONLY) == 0)
        insert_text(edit, u"");
    return 0;
}

LRESULT paste(const Window& window, EditState& edit)
{
    if ((window.style & ES_READONLY) == 0 && clipboard_has_text())
        insert_text(edit, clipboard_text());
    return 0;
}

// Either out pointer may be null. The full indices go through the pointers; the result packs start
// in the low word and end in the high word, each held at 65535. A selection from 2 to 5 returns 2
// + 5 * 65536 = 327682.
LRESULT report_selection(EditState& edit, WPARAM start_out, LPARAM end_out)
{
    auto [from, to] = crlf_selection(edit);
    if (start_out != 0)
        *reinterpret_cast<DWORD*>(start_out) = static_cast<DWORD>(from);
    if (end_out != 0)
        *reinterpret_cast<DWORD*>(end_out) = static_cast<DWORD>(to);
    return static_cast<LRESULT>(std::min<std::size_t>(from, 0xFFFF) | (std::min<std::size_t>(to, 0xFFFF) << 16));
}

LRESULT scroll_to_caret(EditState& edit)
{
    if (edit.text != nullptr)
        edit.text->ensureCursorVisible();
    return TRUE;
}

// The stylus starts a new selection, also inside the old one: the widget
// would start dragging the selected text away instead.
void start_new_selection(EditState& edit)
{
    // GetKeyState is negative while the key is down, so a press with Shift held keeps the
    // selection for extending. A right-button press keeps it too.
    if (edit.text != nullptr && !raw_input_is_right_button() && GetKeyState(VK_SHIFT) >= 0) {
        QTextCursor cursor = edit.text->textCursor();
        cursor.clearSelection();
        edit.text->setTextCursor(cursor);
    }
}

// A character the widget did not get with its key event is typed here.
LRESULT character(HWND handle, WPARAM unit)
{
    // When the claim succeeds the character is not typed here, since it would then be entered
    // twice.
    if (!claim_raw_input(handle, WM_CHAR, unit))
        type_character(handle, static_cast<char16_t>(unit));
    return 0;
}

}  // namespace

LRESULT edit_procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    Window* window = find_window(handle);
    EditState* edit = edit_state(window);
    if (edit == nullptr)
        return DefWindowProcW(handle, message, wparam, lparam);
    switch (message) {
    case WM_SETTEXT: set_text(*edit, text_of(lparam)); return TRUE;
    case WM_GETTEXT: return copy_text(control_text(*window), wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(control_text(*window).size());
    case WM_COPY: return copy_selection(*window, *edit, false);
    case WM_CUT: return copy_selection(*window, *edit, true);
    case WM_CLEAR: insert_text(*edit, u""); return 0;
    case WM_PASTE: return paste(*window, *edit);
    case EM_REPLACESEL: insert_text(*edit, text_of(lparam)); return 0;
    // The narrowing to LONG brings back the sign: a -1 passed in wparam is unsigned there, and
    // select looks for negative values.
    case EM_SETSEL: select(*edit, static_cast<LONG>(wparam), static_cast<LONG>(lparam)); return 0;
    case EM_GETSEL: return report_selection(*edit, wparam, lparam);
    case EM_SCROLLCARET: return scroll_to_caret(*edit);
    case EM_LINESCROLL: scroll_lines(*edit, static_cast<LONG>(lparam)); return TRUE;
    case WM_VSCROLL: scroll(*edit, wparam); return 0;
    case EM_GETLINECOUNT: return edit->text != nullptr ? edit->text->document()->blockCount() : 1;
    case EM_LIMITTEXT: return 0;
    // The old selection has to be gone before the default handling sees the press.
    case WM_LBUTTONDOWN: start_new_selection(*edit); return DefWindowProcW(handle, message, wparam, lparam);
    case WM_CHAR: return character(handle, wparam);
    default: return DefWindowProcW(handle, message, wparam, lparam);
    }
}

// The text as the program sees it, with CR LF breaks, so the indices from edit_selection_of fit
// into it. A window that is no edit control gives an empty string.
std::u16string edit_text(Window& window)
{
    EditState* edit = edit_state(&window);
    if (edit == nullptr)
        return {};
    if (edit->line != nullptr)
        return raw_text(*edit);
    return to_crlf_breaks(raw_text(*edit), BLOCK_SEPARATOR);
}

void set_edit_text(Window& window, const std::u16string& text)
{
    if (EditState* edit = edit_state(&window))
        set_text(*edit, text);
}

std::pair<int, int> edit_selection_of(Window& window)
{
    EditState* edit = edit_state(&window);
    if (edit == nullptr)
        return {0, 0};
    auto [from, to] = crlf_selection(*edit);
    return {static_cast<int>(from), static_cast<int>(to)};
}

int edit_first_visible_line(Window& window)
{
    EditState* edit = edit_state(&window);
    if (edit == nullptr || edit->text == nullptr)
        return 0;
    // The bar's value is the number of the top line, with wrapped lines counted one by one; a
    // one-line control reports 0.
    return edit->text->verticalScrollBar()->value();
}

}  // namespace platform_qt
