#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

RefPtr<CallFunc> CallFunc::create(std::function<void()> callback) {
    return RefPtr<CallFunc>(new CallFunc(std::move(callback)));
}

void CallFunc::execute() {
    if (callback_) callback_();
}

RefPtr<RemoveSelf> RemoveSelf::create() { return RefPtr<RemoveSelf>(new RemoveSelf()); }

void RemoveSelf::execute() {
    if (target_) target_->removeFromParentAndCleanup(true);
}

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

}  // namespace eng
