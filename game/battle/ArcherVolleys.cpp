// The volleys of an archer's shot: each a delay, then an arrow (ArcherSprite::createBullet).
#include "battle/ArcherSprite.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"

namespace vantorel {

namespace {
constexpr double kVolleyInterval = 0.1;
constexpr int kVolleyTagBase = 100;  // + the volley's place in its shot
}  // namespace

eng::Action* ArcherSprite::volley(int index) {
    // Volleys are kept and run again, so a shot allocates nothing: one still pending (the
    // archer's own list holds it too) is left alone and another made beside it.
    const int tag = kVolleyTagBase + index;
    for (const eng::RefPtr<eng::Action>& kept : volleys_) {
        if (kept->getReferenceCount() == 1 && kept->getTag() == tag)
            return kept.get();
    }
    eng::RefPtr<eng::Action> made =
        eng::Sequence::create({eng::Delay::create(index * kVolleyInterval + kVolleyInterval),
                               eng::CallBack::create([this] { createBullet(); })});
    made->setTag(tag);
    volleys_.push_back(made);
    return made.get();
}

}  // namespace vantorel
