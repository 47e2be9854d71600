#pragma once
// The credits: one full-screen picture; a click anywhere or Escape goes back.

#include "game/frontend/screen_common.h"

class CreditsScreen : public MenuScreen {
public:
  static constexpr int32_t kBackCode = 257;

  // 257, or kScreenQuitMessage.
  int Run() override;

private:
  void Draw();

  MenuImage background_;
};
