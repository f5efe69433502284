// dialog_template_expect.h - compares two read dialog templates field by
// field, so that a failure names the field and the item.
#pragma once

#include "user/dialogs/template.h"

#include <gtest/gtest.h>

// `what` is appended to each failure because the same three checks serve the menu and every item's
// text, and the failing line alone would not tell them apart.
inline void ExpectSameName(const w16::user::TemplateName& got, const w16::user::TemplateName& want, const char* what) {
    EXPECT_EQ(got.isOrdinal, want.isOrdinal) << what;
    EXPECT_EQ(got.ordinal, want.ordinal) << what;
    EXPECT_EQ(got.text, want.text) << what;
}

// The checks are EXPECTs where they can be, so one run lists all the fields that differ instead of
// stopping at the first.
inline void ExpectSameTemplate(const w16::user::DialogTemplate& got, const w16::user::DialogTemplate& want) {
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    ExpectSameName(got.menu, want.menu, "menu");
    EXPECT_EQ(got.className, want.className);
    EXPECT_EQ(got.caption, want.caption);
    EXPECT_EQ(got.pointSize, want.pointSize);
    EXPECT_EQ(got.face, want.face);
    // The loop indexes `want.items` by the size of `got.items`, so unequal counts must leave the
    // function here or it would read past the end.
    ASSERT_EQ(got.items.size(), want.items.size());
    for (std::size_t i = 0; i < got.items.size(); ++i) {
        // The trace also covers the checks inside ExpectSameName, which know nothing of the item
        // index.
        SCOPED_TRACE("item " + std::to_string(i));
        const w16::user::DialogItemTemplate& g = got.items[i];
        const w16::user::DialogItemTemplate& w = want.items[i];
        EXPECT_EQ(g.x, w.x);
        EXPECT_EQ(g.y, w.y);
        EXPECT_EQ(g.cx, w.cx);
        EXPECT_EQ(g.cy, w.cy);
        EXPECT_EQ(g.id, w.id);
        EXPECT_EQ(g.style, w.style);
        EXPECT_EQ(g.classCode, w.classCode);
        EXPECT_EQ(g.className, w.className);
        ExpectSameName(g.text, w.text, "text");
        EXPECT_EQ(g.extra, w.extra);
    }
}
