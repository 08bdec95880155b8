/*
 * Stands in for the shell's outside parts so that tests can check what was called and in what
 * order. The fakes that take a Log append to the one they are given, so calls made on different
 * objects line up in a single sequence. The test creates the Log first and keeps it alive as long
 * as the fakes, which hold only a reference to it. Failures are scripted through public fields set
 * before the call under test. Diagnostic lines and check marks go to vectors of their own.
 */
#pragma once

// Recording stand-ins for the window, opener, registration and application used by the menu, tray
// and start-at-login tests.

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "autostart/autostart.h"
#include "diagnostics.h"
#include "menu/window_control.h"
#include "tray/tray.h"

namespace vellora::fakes {

struct Log {
    std::vector<std::string> calls;
};

class FakeWindow final : public WindowControl {
public:
    explicit FakeWindow(Log& log) : log_(log) {}
    std::optional<std::string> Show() override { return Call("show"); }
    std::optional<std::string> Hide() override { return Call("hide"); }
    std::optional<std::string> Unminimize() override { return Call("unminimize"); }
    std::optional<std::string> Focus() override { return Call("focus"); }
    std::optional<std::string> EvaluateScript(const std::string& script) override {
        return Call("eval " + script);
    }
    std::optional<std::string> fail_with;  // every call fails with this when set

private:
    // Records the call before reporting the scripted failure, so a failing call still shows up in
    // the log.
    std::optional<std::string> Call(const std::string& what) {
        log_.calls.push_back(what);
        return fail_with;
    }
    Log& log_;
};

class FakeWindows final : public WindowRegistry {
public:
    // A null pointer plays the case where no main window exists: Find then returns null for every
    // label.
    explicit FakeWindows(WindowControl* main) : main_(main) {}
    WindowControl* Find(std::string_view label) override { return label == "main" ? main_ : nullptr; }

private:
    WindowControl* main_;
};

class FakeOpener final : public Opener {
public:
    explicit FakeOpener(Log& log) : log_(log) {}
    std::optional<std::string> Open(const std::string& url) override {
        log_.calls.push_back("open " + url);
        return fail_with;
    }
    std::optional<std::string> fail_with;

private:
    Log& log_;
};

class Lines final : public Diagnostics {
public:
    void Line(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Answers is-enabled from a script of answers (the state otherwise) and records every call.
class FakeRegistration final : public autostart::LoginRegistration {
public:
    explicit FakeRegistration(Log& log, bool enabled = false) : enabled(enabled), log_(log) {}
    std::variant<bool, std::string> IsEnabled() override {
        log_.calls.push_back("is-enabled");
        if (!answers.empty()) {
            // Scripted answers are used up front first; once the queue is empty, the reply is the
            // enabled field.
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
        return enabled;
    }
    std::optional<std::string> Enable() override {
        log_.calls.push_back("enable");
        // A scripted error leaves the state untouched, so a later unscripted question still gives
        // the old answer.
        if (enable_error) return enable_error;
        enabled = true;
        return std::nullopt;
    }
    std::optional<std::string> Disable() override {
        log_.calls.push_back("disable");
        if (disable_error) return disable_error;
        enabled = false;
        return std::nullopt;
    }
    bool enabled;
    std::deque<std::variant<bool, std::string>> answers;
    std::optional<std::string> enable_error;
    std::optional<std::string> disable_error;

private:
    Log& log_;
};

class FakeApp final : public AppControl {
public:
    explicit FakeApp(Log& log) : log_(log) {}
    void Exit(int code) override { log_.calls.push_back("exit " + std::to_string(code)); }

private:
    Log& log_;
};

class FakeMark final : public tray::CheckMark {
public:
    void SetChecked(bool checked) override { marks.push_back(checked); }
    std::vector<bool> marks;
};

}  // namespace vellora::fakes
