#pragma once
// A GlobalHotkey for offscreen tests: records what was registered and
// released, refuses what the test says another program holds, and presses a
// registered hotkey on request.
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "platform/global_hotkey.h"

namespace marvolt::platform {

class StandInHotkey : public GlobalHotkey {
 public:
  struct Registration {
    int id = 0;
    int modifiers = 0;
    int key = 0;
  };

  bool Register(int id, int modifiers, int key) override {
    attempts.push_back({id, modifiers, key});
    for (const auto& [heldModifiers, heldKey] : heldElsewhere) {
      if (heldModifiers == modifiers && heldKey == key) return false;
    }
    active[id] = {id, modifiers, key};
    return true;
  }
  void Unregister(int id) override {
    released.push_back(id);
    active.erase(id);
  }
  void SetPressHandler(std::function<void(int)> handler) override { handler_ = std::move(handler); }
  void Activate(QWidget& window) override {
    window.activateWindow();
    ++activations;
  }

  // The hotkey registered under `id` pressed; nothing when none is.
  void Press(int id) {
    if (active.count(id) && handler_) handler_(id);
  }

  // Combinations (modifiers, key) another program holds.
  std::vector<std::pair<int, int>> heldElsewhere;
  std::vector<Registration> attempts;
  std::map<int, Registration> active;
  std::vector<int> released;
  int activations = 0;

 private:
  std::function<void(int)> handler_;
};

}  // namespace marvolt::platform
