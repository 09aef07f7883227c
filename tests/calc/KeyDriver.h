// Drives a CalculatorEngine the way the keypad does, from a row of keys such
// as "5 + 3 = =", starting from the state right after program start (the 0
// key pressed once). Records the display and, in order, every calculator
// error box ("box: ...") and every error raised to the application ("error: ...").
#pragma once

#include "calc/CalculatorEngine.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class KeyDriver {
public:
    explicit KeyDriver(std::string separator = ".")
        : engine_(
              state_, [this](const std::string& text) { display_ = text; },
              [this](const std::string& message) { events_.push_back("box: " + message); },
              std::move(separator)) {
        engine_.PressDigit(0);
    }

    // Presses each key of a blank-separated row; a run of digits is typed
    // digit by digit.
    void Press(const std::string& keys) {
        std::istringstream in(keys);
        std::string key;
        while (in >> key) PressOne(key);
    }

    void PressOne(const std::string& key) {
        try {
            Dispatch(key);
        } catch (const std::runtime_error& error) {
            events_.push_back(std::string("error: ") + error.what());
        }
    }

    // The display without its leading blanks.
    std::string Shown() const { return display_.substr(display_.find_first_not_of(' ')); }
    const std::string& DisplayText() const { return display_; }
    const std::vector<std::string>& Events() const { return events_; }
    calc::CalculatorState& State() { return state_; }
    calc::CalculatorEngine& Engine() { return engine_; }

private:
    void Dispatch(const std::string& key) {
        calc::CalculatorEngine& e = engine_;
        if (key == ".") return e.PressPoint();
        if (key == "+") return e.PressOperator(calc::Operation::Add);
        if (key == "-") return e.PressOperator(calc::Operation::Subtract);
        if (key == "×") return e.PressOperator(calc::Operation::Multiply);
        if (key == "÷") return e.PressOperator(calc::Operation::Divide);
        if (key == "=") return e.PressEquals();
        if (key == "C") return e.PressClear();
        if (key == "CE") return e.PressClearEntry();
        if (key == "←") return e.PressBackspace();
        if (key == "+/-") return e.PressSign();
        if (key == "π") return e.PressPi();
        if (key == "√X") return e.PressSquareRoot();
        if (key == "x^2") return e.PressSquare();
        if (key == "x^3") return e.PressCube();
        if (key == "1/x") return e.PressReciprocal();
        if (key == "!") return e.PressFactorial();
        if (key == "sin") return e.PressSin();
        if (key == "cos") return e.PressCos();
        if (key == "tan") return e.PressTan();
        for (char c : key) {
            if (c < '0' || c > '9') throw std::logic_error("unknown key " + key);
            e.PressDigit(c - '0');
        }
    }

    calc::CalculatorState state_;
    std::string display_;
    std::vector<std::string> events_;
    calc::CalculatorEngine engine_;
};
