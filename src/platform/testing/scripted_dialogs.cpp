// Scripted answers for message boxes and the open-file dialog.
#include <deque>

#include "platform/base/message_box.h"
#include "platform/commdlg/open_file_request.h"
#include "platform/testing/testing.h"

namespace platform_testing {
namespace {

// The script lives outside ScriptedMessageBoxes because answer_box is a free function with no
// object to reach. All instances share it, so only one should be alive at a time: constructing a
// second clears the first one's answers and record.
struct BoxScript {
    std::deque<int> answers;
    std::vector<ShownBox> shown;
    MessageBoxPresenter previous = nullptr;
};

BoxScript& box_script()
{
    static BoxScript script;
    return script;
}

int answer_box(HWND, LPCWSTR text, LPCWSTR caption, UINT style)
{
    BoxScript& script = box_script();
    // Recorded before an answer is looked for, so boxes shown after the script has run out are
    // listed too.
    script.shown.push_back({text, caption, style});
    if (script.answers.empty())
        return IDOK;
    int answer = script.answers.front();
    script.answers.pop_front();
    return answer;
}

struct FileScript {
    std::deque<std::pair<bool, std::u16string>> answers;
    std::vector<ShownOpenFileDialog> shown;
    OpenFilePresenter previous = nullptr;
};

FileScript& file_script()
{
    static FileScript script;
    return script;
}

bool answer_file(const OpenFileRequest& request, std::u16string& chosen)
{
    FileScript& script = file_script();
    script.shown.push_back({request.filters, request.flags, request.capacity, request.owner});
    if (script.answers.empty())
        return false;
    // A copy of the pair, which stays valid after pop_front destroys the original.
    auto [chosen_one, path] = script.answers.front();
    script.answers.pop_front();
    // On a cancel `chosen` keeps what the caller had in it.
    if (chosen_one)
        chosen = path;
    return chosen_one;
}

}  // namespace

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    // Reset first; done after the next line, it would wipe the saved presenter.
    box_script() = BoxScript{};
    box_script().previous = set_message_box_presenter(answer_box);
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    // The old presenter goes back before the reset, which clears `previous`.
    set_message_box_presenter(box_script().previous);
    box_script() = BoxScript{};
}

void ScriptedMessageBoxes::answer(int result)
{
    box_script().answers.push_back(result);
}

const std::vector<ShownBox>& ScriptedMessageBoxes::shown() const
{
    // Refers to the shared script: the list grows with later boxes and is emptied when the object
    // is destroyed.
    return box_script().shown;
}

ScriptedOpenFileDialog::ScriptedOpenFileDialog()
{
    file_script() = FileScript{};
    file_script().previous = set_open_file_presenter(answer_file);
}

ScriptedOpenFileDialog::~ScriptedOpenFileDialog()
{
    set_open_file_presenter(file_script().previous);
    file_script() = FileScript{};
}

void ScriptedOpenFileDialog::choose(std::u16string path)
{
    file_script().answers.emplace_back(true, std::move(path));
}

void ScriptedOpenFileDialog::cancel()
{
    // The empty path only fills the pair; answer_file does not pass it on.
    file_script().answers.emplace_back(false, std::u16string());
}

const std::vector<ShownOpenFileDialog>& ScriptedOpenFileDialog::shown() const
{
    return file_script().shown;
}

}  // namespace platform_testing
