// Records what core code shows through MessageBoxW, and answers with IDOK.
#pragma once

#include <string>
#include <vector>

#include "platform/base/message_box.h"

struct ShownMessage {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
};

// Installs itself as the presenter for its lifetime.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<ShownMessage>& shown() const;
    void clear();

private:
    MessageBoxPresenter previous_;
};
