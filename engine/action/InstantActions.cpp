/*
 * Supplies the work of the instant actions, which InstantAction::step runs once per start, after
 * marking the action done. An empty call-back or a null target turns that work into a no-op.
 */
#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

RefPtr<CallBack> CallBack::create(std::function<void()> callback) {
    return RefPtr<CallBack>(new CallBack(std::move(callback)));
}

void CallBack::execute() {
    if (callback_)
        callback_();
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return RefPtr<RemoveSelf>(new RemoveSelf());
}

void RemoveSelf::execute() {
    if (target_)
        target_->removeFromParent(true);
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}
void Show::execute() {
    if (target_)
        target_->setVisible(true);
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}
void Hide::execute() {
    if (target_)
        target_->setVisible(false);
}

}  // namespace eng
