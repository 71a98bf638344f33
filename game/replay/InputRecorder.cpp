#include "replay/InputRecorder.h"

#include "engine/app/Director.h"
#include "engine/input/InputDispatcher.h"
#include "replay/StateHash.h"

namespace vantorel {

InputRecorder::InputRecorder() : base_(eng::Director::getInstance()->getTotalFrames()) {}

InputRecorder::~InputRecorder() {
    if (eng::Director* director =
            eng::Director::hasInstance() ? eng::Director::getInstance() : nullptr;
        director && attached_)
        director->getInputDispatcher().setObserver(nullptr);
}

bool InputRecorder::open(const std::string& path, const Recording& header, std::string& error) {
    if (!writer_.open(path, header, error))
        return false;
    eng::Director::getInstance()->getInputDispatcher().setObserver(this);
    attached_ = true;
    return true;
}

std::uint64_t InputRecorder::frame() const {
    return eng::Director::getInstance()->getTotalFrames() - base_;
}

void InputRecorder::write(ReplayEvent event) {
    if (!writer_.isOpen())
        return;
    event.frame = frame();
    writer_.event(event);
}

void InputRecorder::noteSeed(long seed) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Seed;
    e.seed = seed;
    write(e);
}

void InputRecorder::touchInjected(eng::TouchPhase phase, int id, eng::Vec2 location) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Touch;
    e.phase = phase;
    e.id = id;
    e.at = location;
    write(e);
}

void InputRecorder::allTouchesCancelled() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::CancelAllTouches;
    write(e);
}

void InputRecorder::keyInjected(eng::KeyCode code, bool pressed) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Key;
    e.key = code;
    e.pressed = pressed;
    write(e);
}

void InputRecorder::afterStep(std::uint64_t) {
    if (writer_.isOpen())
        writer_.hash(currentStateHash());
}

bool InputRecorder::finish(std::string& error) {
    if (attached_) {
        eng::Director::getInstance()->getInputDispatcher().setObserver(nullptr);
        attached_ = false;
    }
    return !writer_.isOpen() || writer_.finish(error);
}

}  // namespace vantorel
