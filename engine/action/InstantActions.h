#pragma once

#include <functional>

#include "engine/action/Action.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> callback);

protected:
    void execute() override;

private:
    explicit CallFunc(std::function<void()> callback) : callback_(std::move(callback)) {}
    std::function<void()> callback_;
};

// Removes the target from its parent, with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();

protected:
    void execute() override;

private:
    RemoveSelf() = default;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();

protected:
    void execute() override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();

protected:
    void execute() override;

private:
    Hide() = default;
};

}  // namespace eng
