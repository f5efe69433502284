// The configuration dialog's template and its message text as the resource
// compiler built them into the module.
#include "host/host.h"
#include "user/dialogs/template.h"

#include <gtest/gtest.h>

// Finds the configuration dialog in the resource table of the module linked into this test,
// decodes it with the platform's template reader and compares the result with fixed values. No
// window is created. One test covers the dialog's own fields and the other its items, and each
// does its own lookup and decoding.
extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

using w16::user::DialogTemplate;
using w16::user::kClassButton;

// RT_DIALOG and MAKEINTRESOURCE values are numbers held in pointers, so they are compared directly
// and never read as text. The result points into the module's own table, and is null when no entry
// matches.
const W16RESOURCE* FindDialogResource(WORD id)
{
    const W16MODULEDEF& def = Win16ModuleDefinition;
    for (WORD i = 0; i < def.nResources; i++) {
        const W16RESOURCE& r = def.lpResources[i];
        if (r.lpszType == RT_DIALOG && r.lpszName == MAKEINTRESOURCE(id))
            return &r;
    }
    return nullptr;
}

TEST(ConfigureTemplate, HasTheDialogFrameAndFont)
{
    const W16RESOURCE* r = FindDialogResource(DLG_SCREEN_SAVER_CONFIGURE);
    ASSERT_NE(r, nullptr);
    std::optional<DialogTemplate> dlg = w16::user::ReadDialogTemplate(r->lpData, r->cbData);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->style, 0x90C800C0u);
    EXPECT_EQ(dlg->x, 118);
    EXPECT_EQ(dlg->y, 93);
    EXPECT_EQ(dlg->cx, 189);
    EXPECT_EQ(dlg->cy, 107);
    // No menu means both an empty text and no ordinal, since a menu given by number could also
    // leave the text empty.
    EXPECT_EQ(dlg->menu.text, "");
    EXPECT_FALSE(dlg->menu.isOrdinal);
    EXPECT_EQ(dlg->className, "");
    EXPECT_EQ(dlg->caption, "Zorbel");
    EXPECT_EQ(dlg->pointSize, 8);
    EXPECT_EQ(dlg->face, "Helv");
}

TEST(ConfigureTemplate, HasSevenButtonsInTabOrder)
{
    struct Item {
        int id;
        const char* text;
        INT16 x, y, cx, cy;
        DWORD style;
    };
    // The order matters, because Tab follows the order of the items. OK has WS_GROUP (0x20000)
    // where the other push buttons have WS_TABSTOP (0x10000), so Tab passes it by.
    const Item want[] = {
        {103, "&Clear Screen First", 9, 18, 77, 12, 0x50010002},
        {-1, "Password Options", 5, 68, 179, 30, 0x50000007},
        {100, "&Password Protected", 9, 81, 101, 10, 0x50010003},
        {101, "&Set Password...", 115, 77, 66, 16, 0x50010000},
        {1, "OK", 116, 6, 67, 16, 0x50020001},
        {2, "Cancel", 116, 25, 67, 16, 0x50010000},
        {104, "About...", 116, 48, 67, 16, 0x50010000},
    };
    const W16RESOURCE* r = FindDialogResource(DLG_SCREEN_SAVER_CONFIGURE);
    ASSERT_NE(r, nullptr);
    std::optional<DialogTemplate> dlg = w16::user::ReadDialogTemplate(r->lpData, r->cbData);
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->items.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); i++) {
        SCOPED_TRACE(want[i].text);
        const w16::user::DialogItemTemplate& it = dlg->items[i];
        // The id is an unsigned word: the group box's -1 is held as 0xFFFF and would compare as
        // 65535 without the cast.
        EXPECT_EQ(static_cast<INT16>(it.id), want[i].id);
        EXPECT_EQ(it.classCode, kClassButton);
        EXPECT_FALSE(it.text.isOrdinal);
        EXPECT_EQ(it.text.text, want[i].text);
        EXPECT_EQ(it.x, want[i].x);
        EXPECT_EQ(it.y, want[i].y);
        EXPECT_EQ(it.cx, want[i].cx);
        EXPECT_EQ(it.cy, want[i].cy);
        EXPECT_EQ(it.style, want[i].style);
    }
}

}  // namespace
