#include "battle/MatchStateHash.h"

#include <bit>
#include <cstring>

#include "battle/ArcherSprite.h"
#include "battle/BattleConstants.h"
#include "battle/BulletSprite.h"
#include "battle/FoodSprite.h"
#include "battle/GameMap.h"
#include "battle/SpriteManager.h"

namespace vantorel {

namespace {

// FNV-1a over the bytes of 32-bit words: the hash of recordings of format 1.
class Hasher {
  public:
    // Takes the bytes by shifts, lowest first, so the machine's byte order does not matter:
    // 0x01020304 enters as 04, 03, 02, 01. The product is meant to wrap at 64 bits.
    void add(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value_ ^= (word >> (8 * i)) & 0xffu;
            value_ *= 0x100000001b3ull;
        }
    }
    // Hashes the exact bits, so 0.0f and -0.0f differ here although they compare equal.
    void add(float v) { add(std::bit_cast<std::uint32_t>(v)); }
    void add(int v) { add(static_cast<std::uint32_t>(v)); }
    void add(bool v) { add(static_cast<std::uint32_t>(v ? 1 : 0)); }
    void add(std::uint64_t v) {
        add(static_cast<std::uint32_t>(v));
        add(static_cast<std::uint32_t>(v >> 32));
    }
    void add(eng::Vec2 v) {
        add(v.x);
        add(v.y);
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// A final mix so that sums of per-item hashes do not cancel in simple patterns.
std::uint64_t mix(std::uint64_t x) {
    // Each step can be undone, so two different inputs never give the same output.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// Two 32-bit values as one 64-bit word, the first in the low half.
std::uint64_t pack(std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint64_t>(low) | static_cast<std::uint64_t>(high) << 32;
}
std::uint64_t pack(float low, float high) {
    return pack(std::bit_cast<std::uint32_t>(low), std::bit_cast<std::uint32_t>(high));
}
std::uint64_t pack(int low, int high) {
    return pack(static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high));
}

// A word at a time: one multiply and a shift per word (a 64-bit one takes a point or a pair
// of numbers at once), where FNV takes four multiplies per 32 bits. Each step is a bijection of
// the state for a given word, and the final mix spreads every input bit over the result.
class WordHasher {
  public:
    void add(std::uint64_t word) {
        value_ = (value_ ^ word) * 0x9e3779b97f4a7c15ull;
        value_ ^= value_ >> 29;
    }
    void add(std::uint32_t word) { add(static_cast<std::uint64_t>(word)); }
    void add(float v) { add(std::bit_cast<std::uint32_t>(v)); }
    void add(int v) { add(static_cast<std::uint32_t>(v)); }
    void add(bool v) { add(static_cast<std::uint32_t>(v ? 1 : 0)); }
    void add(eng::Vec2 v) { add(pack(v.x, v.y)); }
    std::uint64_t value() const { return mix(value_); }

  private:
    std::uint64_t value_ = 0x6a09e667f3bcc909ull;
};

template <class H>
void addArchers(H& h, const SpriteManager& registry) {
    h.add(static_cast<int>(registry.getArchers().size()));
    for (const eng::RefPtr<ArcherSprite>& archer : registry.getArchers()) {
        h.add(archer->getArcherId());
        h.add(archer->getPosition());
        h.add(archer->getDirection());
        h.add(archer->getHp());
        h.add(archer->getScore());
        h.add(archer->getArcherLv());
        h.add(archer->getArcherExp());
        h.add(archer->getKillNum());
        h.add(archer->getIsAlive());
    }
}

// The rest of the word hashes after the archers: each live arrow hashed alone and the hashes
// summed, then the pellets' count and the registry's sum of their shares.
void addArrowsAndPellets(WordHasher& h, const SpriteManager& registry) {
    std::uint64_t arrows = 0;
    int arrowCount = 0;
    for (const eng::RefPtr<BulletSprite>& arrow : registry.getArrowsOnMap()) {
        if (arrow->getIsDead())
            continue;
        WordHasher one;
        one.add(arrow->getPosition());
        one.add(arrow->getDirection());
        one.add(arrow->getBulletType());
        one.add(arrow->getArcherId());
        arrows += one.value();
        ++arrowCount;
    }
    h.add(arrowCount);
    h.add(arrows);
    h.add(static_cast<int>(registry.getFoodCount()));
    h.add(registry.getPelletHashSum());
}

std::uint64_t hashWords(float clockSeconds, const SpriteManager& registry) {
    WordHasher h;
    h.add(clockSeconds);
    addArchers(h, registry);
    addArrowsAndPellets(h, registry);
    return h.value();
}

// The archers in five lanes, one 64-bit word of each archer in each: a lane's steps wait on one
// another, the lanes do not, so the processor runs them side by side (one chain of all the words
// was most of what a recorded step cost). Arrows and pellets are hashed as hashWords does.
std::uint64_t hashLanes(float clockSeconds, const SpriteManager& registry) {
    WordHasher lanes[5];
    for (const eng::RefPtr<ArcherSprite>& archer : registry.getArchers()) {
        lanes[0].add(archer->getPosition());
        lanes[1].add(pack(archer->getDirection(), archer->getHp()));
        lanes[2].add(pack(archer->getScore(), archer->getArcherLv()));
        lanes[3].add(pack(archer->getArcherExp(), archer->getKillNum()));
        lanes[4].add(pack(archer->getArcherId(), archer->getIsAlive() ? 1 : 0));
    }
    WordHasher h;
    h.add(clockSeconds);
    h.add(static_cast<int>(registry.getArchers().size()));
    for (const WordHasher& lane : lanes)
        h.add(lane.value());
    addArrowsAndPellets(h, registry);
    return h.value();
}

}  // namespace

std::uint64_t pelletStateHash(eng::Vec2 position, int foodType) {
    WordHasher one;
    one.add(position);
    one.add(foodType);
    return one.value();
}

std::uint64_t hashMatchState(float clockSeconds, StateHashScheme scheme) {
    SpriteManager* registry = SpriteManager::getInstance();
    GameMap* map = registry->getArcherMap();
    if (!map || registry->getArchers().empty())
        return 0;
    if (scheme == StateHashScheme::Lanes)
        return hashLanes(clockSeconds, *registry);
    if (scheme == StateHashScheme::Words)
        return hashWords(clockSeconds, *registry);

    Hasher h;
    h.add(clockSeconds);
    addArchers(h, *registry);

    std::uint64_t arrows = 0;
    int arrowCount = 0;
    for (const eng::RefPtr<eng::Node>& child : map->getChildren()) {
        const auto* arrow = dynamic_cast<const BulletSprite*>(child.get());
        if (!arrow || arrow->getIsDead())
            continue;
        Hasher one;
        one.add(arrow->getPosition());
        one.add(arrow->getDirection());
        one.add(arrow->getBulletType());
        one.add(arrow->getArcherId());
        arrows += mix(one.value());
        ++arrowCount;
    }
    h.add(arrowCount);
    h.add(arrows);

    std::uint64_t pellets = 0;
    int pelletCount = 0;
    for (int column = 0; column < battle::kCellCount; ++column) {
        for (int row = 0; row < battle::kCellCount; ++row) {
            for (const eng::RefPtr<FoodSprite>& food : registry->getFoodList(column, row)) {
                Hasher one;
                one.add(food->getPosition());
                one.add(food->getFoodType());
                pellets += mix(one.value());
                ++pelletCount;
            }
        }
    }
    h.add(pelletCount);
    h.add(pellets);
    return mix(h.value());
}

}  // namespace vantorel
