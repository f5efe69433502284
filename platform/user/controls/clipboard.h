// clipboard.h - the platform's clipboard as the controls use it: text only,
// kept by USER itself, so cutting and pasting never goes through a global
// block that the task would have to account for.
#pragma once

#include <string>
#include <string_view>

namespace w16::user::clipboard {

bool HasText();
std::string Text();
// Replaces what the clipboard holds with the text.
void SetText(std::string_view text);
void Reset();

}  // namespace w16::user::clipboard
