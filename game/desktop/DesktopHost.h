#pragma once

#include "platform/HostBridge.h"

namespace vantorel {

// The desktop stands in for the phone's host activity where the game hands it a decision: it
// remembers whether the game allows the host's exit dialog ("setIsShowExitDialog"), which the
// desktop then offers on Escape. It has no advertisements, so "showInstlStatic" is absent.
class DesktopHost final : public HostBridge {
  public:
    bool hasMethod(const char* name) const override;
    void showInstlStatic() override {}
    void setIsShowExitDialog(int show) override { exitDialogAllowed_ = show != 0; }

    bool isExitDialogAllowed() const { return exitDialogAllowed_; }

  private:
    bool exitDialogAllowed_ = false;
};

}  // namespace vantorel
