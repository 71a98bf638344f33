/*
 * Takes the root's size from the director in init() and starts each drawing walk from identity at
 * full opacity.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"

namespace eng {

RefPtr<Scene> Scene::create() {
    return createWith(RefPtr<Scene>(new Scene()));
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getDesignSize());
    return true;
}

void Scene::render(Renderer& renderer) {
    visit(renderer, AffineTransform::identity(), 255);
}

}  // namespace eng
