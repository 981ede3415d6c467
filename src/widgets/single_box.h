#pragma once

#include "widgets/dialogs.h"

#include <memory>

namespace tq {

// A box that stands once: asked for again while it is open (a burst of errors, a close
// clicked again and again), it opens nothing more. It opens without waiting, so a run goes
// on while it is read; it may outlive whoever opened it.
class SingleBox {
public:
    // Opens the box unless this one is open; `answered` (may be empty) runs once it closes.
    // It counts as open until its answer has been handed on.
    void Open(const MessageBoxRequest &request, std::function<void(BoxAnswer)> answered = {});
    bool IsOpen() const { return *m_open; }

private:
    std::shared_ptr<bool> m_open = std::make_shared<bool>(false);
};

} // namespace tq
