/*
 * Keeps a pointer to the current application; the destructor clears it only while it still names
 * this object.
 */
#include "engine/app/Application.h"

namespace eng {

namespace {
Application* gApplication = nullptr;
}

Application::Application() {
    gApplication = this;
}

Application::~Application() {
    if (gApplication == this)
        gApplication = nullptr;
}

Application* Application::getInstance() {
    return gApplication;
}

}  // namespace eng
