#pragma once
// Every key of Files/config.ini, in one place. Call sites name these
// constants, never the section and key texts themselves.
#include <string_view>

namespace marvolt::settings {

struct Key {
  std::string_view section;
  std::string_view name;
  // What a missing or empty value means.
  std::string_view fallback = {};
};

namespace key {
inline constexpr Key kWindowHeight{"外观", "高度"};
inline constexpr Key kWindowWidth{"外观", "宽度"};
inline constexpr Key kTrayIcon{"外观", "托盘图标"};
inline constexpr Key kSkinFile{"皮肤", "皮肤"};
inline constexpr Key kHotkeyModifiers{"热键", "功能键"};
inline constexpr Key kHotkeyLetter{"热键", "字符键"};
inline constexpr Key kHotkeyText{"热键", "功能键文本"};
inline constexpr Key kDesktopShortcutMade{"桌面", "快捷"};
// The store's password; the store made by the program uses this default.
inline constexpr Key kStorePassword{"数据库", "密码", "640372958"};
inline constexpr Key kSearchPinyin{"搜索", "拼音"};
inline constexpr Key kUpdateHost{"更新", "主机"};
}  // namespace key

}  // namespace marvolt::settings
