#pragma once

#include "widgets/dialogs.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>

#include <deque>
#include <functional>

namespace tq::test {

// Dialogs that answer from a script (Yes/OK once the script is used up), record every box,
// answer Save As with `chosen` (canceled by default) keeping what it proposed, and give a
// fixed "now". Installed for the lifetime of the object.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() { SetDialogs(this); }
    ~ScriptedDialogs() override { SetDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    BoxAnswer ShowMessage(const MessageBoxRequest &request) override {
        shown.append(request);
        if (answers.empty())
            return request.buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
        const BoxAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString OpenFileName(const FileChoice &) override { return {}; }
    ChosenFile ChooseSaveFile(const FileChoice &choice) override {
        proposed.append(choice.folder);
        return chosen;
    }
    Date Now() override { return now; }

    // The ids of the boxes shown so far.
    QList<int> ids() const {
        QList<int> out;
        for (const MessageBoxRequest &r : shown)
            out.append(r.messageId);
        return out;
    }

    std::deque<BoxAnswer> answers;
    ChosenFile chosen;
    QStringList proposed;
    QList<MessageBoxRequest> shown;
    Date now = Date::fromParts(2009, 12, 31, 23, 59, 59);
};

// Scripted dialogs that keep the boxes of the `held` ids, and the opened Save As chooser when
// `holdChooser`, open until the test answers them: a person still reading. A held box shown
// with ShowMessage waits in an event loop of its own, as a modal box does, until answered or
// for kLongestHoldMs at most (then No, or OK).
class HeldDialogs : public ScriptedDialogs {
public:
    static constexpr int kLongestHoldMs = 10000;

    BoxAnswer ShowMessage(const MessageBoxRequest &request) override {
        if (!held.contains(request.messageId))
            return ScriptedDialogs::ShowMessage(request);
        BoxAnswer answered = request.buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
        QEventLoop box;
        QTimer::singleShot(kLongestHoldMs, &box, &QEventLoop::quit);
        shown.append(request);
        m_open.push_back({request.messageId, [&](BoxAnswer answer) {
                              answered = answer;
                              box.quit();
                          }});
        box.exec();
        answer(request.messageId, answered); // still open when the longest hold ran out
        return answered;
    }
    void OpenMessage(const MessageBoxRequest &request,
                     std::function<void(BoxAnswer)> answered) override {
        if (!held.contains(request.messageId)) {
            ScriptedDialogs::OpenMessage(request, std::move(answered));
            return;
        }
        shown.append(request);
        m_open.push_back({request.messageId, std::move(answered)});
    }
    void OpenSaveFile(const FileChoice &choice, std::function<void(ChosenFile)> answer) override {
        if (!holdChooser) {
            ScriptedDialogs::OpenSaveFile(choice, std::move(answer));
            return;
        }
        proposed.append(choice.folder);
        m_chooser = std::move(answer);
    }

    bool isOpen(int messageId) const {
        for (const OpenBox &box : m_open)
            if (box.messageId == messageId)
                return true;
        return false;
    }
    bool chooserOpen() const { return bool(m_chooser); }
    // Answers the first open box of `messageId`.
    void answer(int messageId, BoxAnswer answer) {
        for (auto box = m_open.begin(); box != m_open.end(); ++box) {
            if (box->messageId != messageId)
                continue;
            const std::function<void(BoxAnswer)> answered = std::move(box->answered);
            m_open.erase(box);
            if (answered)
                answered(answer);
            return;
        }
    }
    // Answers the open chooser with `file`.
    void choose(const ChosenFile &file) {
        const std::function<void(ChosenFile)> answer = std::move(m_chooser);
        m_chooser = nullptr;
        if (answer)
            answer(file);
    }

    QList<int> held;
    bool holdChooser = false;

private:
    struct OpenBox {
        int messageId;
        std::function<void(BoxAnswer)> answered;
    };
    std::deque<OpenBox> m_open;
    std::function<void(ChosenFile)> m_chooser;
};

} // namespace tq::test
