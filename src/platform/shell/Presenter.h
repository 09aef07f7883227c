// How the program's modal dialogs are shown: each kind of request has a real
// dialog, PresentForReal(request), and for the life of a ScopedPresenter a
// function answers in its place, so tests answer for the user and nothing
// blocks. Every modal box of the program is shown here, and counts as open
// while it is up, whoever answers it.
#pragma once

#include <functional>
#include <utility>

namespace platform {

// How many of the program's modal boxes are open now (one inside another
// when a box was asked for while one was up).
inline int& OpenModalBoxes() {
    static int open = 0;
    return open;
}

template <class Request, class Answer>
class ScopedPresenter {
public:
    using Function = std::function<Answer(const Request&)>;
    explicit ScopedPresenter(Function present)
        : previous_(std::exchange(Slot(), std::move(present))) {}
    ~ScopedPresenter() { Slot() = std::move(previous_); }
    ScopedPresenter(const ScopedPresenter&) = delete;
    ScopedPresenter& operator=(const ScopedPresenter&) = delete;

    // The answer of the function in place, or of the real dialog.
    static Answer Show(const Request& request) {
        struct Open {
            Open() { ++OpenModalBoxes(); }
            ~Open() { --OpenModalBoxes(); }
        } open;
        return Slot() ? Slot()(request) : PresentForReal(request);
    }

private:
    static Function& Slot() {
        static Function present;
        return present;
    }
    Function previous_;
};

}  // namespace platform
