// How the program's modal dialogs are shown: each kind of request has a real
// dialog, PresentForReal(request), and for the life of a ScopedPresenter a
// function answers in its place, so tests answer for the user and nothing
// blocks. Every modal box of the program is shown here, and counts as open
// while it is up, whoever answers it.
#pragma once

#include <functional>
#include <utility>

namespace platform {

template <class Request, class Answer>
class ScopedPresenter;

// How many of the program's modal boxes are open now (one inside another
// when a box was asked for while one was up): only a box shown through a
// presenter opens one, for as long as it is up.
class OpenModalBox {
public:
    static int Now() { return Count(); }
    OpenModalBox(const OpenModalBox&) = delete;
    OpenModalBox& operator=(const OpenModalBox&) = delete;

private:
    template <class Request, class Answer>
    friend class ScopedPresenter;
    OpenModalBox() { ++Count(); }
    ~OpenModalBox() { --Count(); }
    static int& Count() {
        static int open = 0;
        return open;
    }
};

inline int OpenModalBoxes() { return OpenModalBox::Now(); }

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
        const OpenModalBox open;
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
