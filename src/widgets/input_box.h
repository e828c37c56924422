#pragma once
#include <QString>

namespace marvolt::widgets {

// The modal one-line input dialog "请输入：": the prompt, an edit holding the
// initial text, "确认输入(&O)" (default) and "取消(&C)". Returns the edited text,
// or "" when cancelled or closed.
QString InputBox(const QString& prompt, const QString& initial = QString());

}  // namespace marvolt::widgets
