// The password prompt over a protected saver, on the real zorbel.scr: what
// brings it up, what it takes, what a wrong password does, and that the
// saver never falls open. The module's code is linked in only to store
// passwords in their encoded form.
#include "host/pwdlg_session.h"

namespace {

using pwdlg::Notice;
using pwdlg::Prompt;
using pwdlg::Protected;
using spine::SaverOptions;
using spine::SaverWindow;
using spine::StartSession;

// The system ends the task with the prompt up and the cursor far from its
// baseline: the saver's deactivation as it is destroyed asks for nothing.
TEST(PasswordPrompt, SystemEndsTheTaskWhileThePromptIsUp)
{
    auto s = StartSession(SaverOptions(), Protected("secret"));
    s->Key(VK_SPACE);
    ASSERT_NE(Prompt(*s), 0);
    s->Click(0, 10, 10);  // on the saver, disabled under the prompt
    EXPECT_EQ(pwdlg::CountDialogs(DLG_GET_PASSWORD), 1);
    EXPECT_EQ(s->EndTask(), 0);
}

}  // namespace
