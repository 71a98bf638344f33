#include "engine/app/EngineTeardown.h"

#include "engine/app/Director.h"
#include "engine/base/Singleton.h"

namespace eng {

void destroyEngineSingletons() {
    Director::destroyInstance();
    destroyAllSingletons();
}

}  // namespace eng
