/*
 * Collects the shown messages in one list for the whole process, since the presenter function
 * receives no recorder object. Each recorder restores the presenter it replaced, so nested ones
 * must end in reverse order, and they share and clear the same list.
 */
#include "support/message_recorder.h"

namespace {

std::vector<ShownMessage>& messages()
{
    static std::vector<ShownMessage> list;
    return list;
}

int record(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    messages().push_back({text, caption, type});
    return IDOK;
}

}  // namespace

MessageRecorder::MessageRecorder() : previous_(set_message_box_presenter(record))
{
    messages().clear();
}

MessageRecorder::~MessageRecorder()
{
    set_message_box_presenter(previous_);
    messages().clear();
}

const std::vector<ShownMessage>& MessageRecorder::shown() const
{
    return messages();
}

void MessageRecorder::clear()
{
    messages().clear();
}
