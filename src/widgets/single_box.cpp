#include "widgets/single_box.h"

namespace tq {

void SingleBox::Open(const MessageBoxRequest &request, std::function<void(BoxAnswer)> answered) {
    if (*m_open)
        return;
    // Marked before it opens: a box that answers at once clears it again.
    *m_open = true;
    OpenMessage(request, [open = m_open, answered = std::move(answered)](BoxAnswer answer) {
        *open = false;
        if (answered)
            answered(answer);
    });
}

} // namespace tq
