// What w16rc made of data/testlib.rc and data/testlib.def, read back from
// the library's table byte for byte.
#include "platform/kernel_fixture.h"
#include "platform/dialog_template_expect.h"
#include "platform/kernel_testlib.h"

#include <cstring>
#include <memory>

using namespace w16;

namespace {

using Bytes = std::vector<BYTE>;

// Checks the resources and module definition compiled into the test library against expected
// values written out by hand or taken from the source data files. Builder and Block assemble the
// expected bytes, while the fixture loads the library for each test, finds resources through Res
// and copies their contents with Data so that both sides compare as byte vectors. Numbers are laid
// out low byte first and without padding. The last test goes the other way: it decodes the dialog
// resources with the platform's own reader and compares fields instead of bytes.
struct Builder {
    Bytes b;
    // Keeps only the low eight bits. Like the other methods it returns the builder itself, so
    // calls can be chained in the order of the bytes.
    Builder& u8(unsigned v) {
        b.push_back(static_cast<BYTE>(v));
        return *this;
    }
    Builder& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // The low word goes first, and each word low byte first: 0x80C800C0 becomes C0 00 C8 80.
    Builder& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // The terminating zero is copied too, so an empty string still adds one byte.
    Builder& str(const char* s) {
        b.insert(b.end(), s, s + std::strlen(s) + 1);
        return *this;
    }
    // Adds the bytes as they are, with neither length nor terminator, for fields that are already
    // encoded.
    Builder& raw(const Bytes& x) {
        b.insert(b.end(), x.begin(), x.end());
        return *this;
    }
};

// Sixteen length-prefixed strings.
Bytes Block(const std::vector<std::pair<int, const char*>>& strings) {
    Builder out;
    // A slot with no string still gets its zero length byte: {{0, "zero"}} gives 4, the four
    // letters and fifteen zeros, 20 bytes in all. An index outside 0 to 15 would be dropped
    // silently.
    for (int i = 0; i < 16; ++i) {
        const char* s = "";
        for (auto& [k, v] : strings) {
            if (k == i) s = v;
        }
        // The length is a single byte and no terminator follows, so an expected string can have at
        // most 255 characters.
        out.u8(static_cast<unsigned>(std::strlen(s)));
        out.b.insert(out.b.end(), s, s + std::strlen(s));
    }
    return out.b;
}

class RcTestLib : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // The library is loaded after the base fixture is set up and released before that is torn
        // down, so it exists only while the base fixture does.
        lib_ = std::make_unique<LoadedTestLib>();
        // Win16 load calls return a handle above 32 on success and an error code otherwise. A
        // fatal failure here keeps the test body from running.
        ASSERT_GT(lib_->get(), 32);
    }
    void TearDown() override {
        lib_.reset();
        KernelTest::TearDown();
    }
    // A fatal assertion cannot be used in a function that returns a value. A missing resource is
    // therefore recorded as a failure and an empty static one is returned, which Data turns into
    // no bytes, so the caller can carry on.
    const W16RESOURCE& Res(LPCSTR name, LPCSTR type) {
        const W16RESOURCE* r = FindModuleResource(lib_->get(), name, type);
        if (!r) {
            static const W16RESOURCE none{};
            ADD_FAILURE() << "resource missing";
            return none;
        }
        return *r;
    }
    static Bytes Data(const W16RESOURCE& r) { return r.lpData ? Bytes(r.lpData, r.lpData + r.cbData) : Bytes(); }
    std::unique_ptr<LoadedTestLib> lib_;
};

}  // namespace

TEST_F(RcTestLib, ModuleDefinition) {
    Module* m = FindModule(lib_->get());
    ASSERT_NE(m, nullptr);
    const W16MODULEDEF* d = m->def;
    EXPECT_STREQ(d->lpszName, "TESTLIB");
    EXPECT_STREQ(d->lpszDescription, "Kernel test library");
    EXPECT_EQ(d->fLibrary, 1);
    EXPECT_EQ(d->wHeaderFlags, 0x8001);  // library, one data segment
    EXPECT_EQ(d->wExpectedVersion, 0x030A);
    EXPECT_EQ(d->code.wFlags, 0x1D50);
    EXPECT_EQ(d->data.wFlags, 0x0C51);
    EXPECT_EQ(d->wHeapSize, 1024);
    EXPECT_EQ(d->wStackSize, 0);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(d->nExports, 2);
    EXPECT_EQ(d->lpExports[0].wOrdinal, 1);
    EXPECT_STREQ(d->lpExports[0].lpszName, "TESTBUMP");
    // The export table is a plain list: ordinal 7 is at index 1, so an ordinal must not be used as
    // an index.
    EXPECT_EQ(d->lpExports[1].wOrdinal, 7);
    EXPECT_STREQ(d->lpExports[1].lpszName, "TESTANSWER");
    EXPECT_NE(d->lpExports[1].lpfnAddress, nullptr);
    EXPECT_EQ(d->lpfnEntry, nullptr);
}

TEST_F(RcTestLib, StringBlocks) {
    // A string's block is its number / 16 + 1 and its slot is the remainder, so string 0 is slot 0
    // of block 1, and 1000 is slot 8 of block 63 (62 * 16 = 992).
    const W16RESOURCE& b1 = Res(MAKEINTRESOURCE(1), RT_STRING);
    EXPECT_EQ(Data(b1), Block({{0, "zero"}}));
    EXPECT_EQ(b1.wFlags, W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE);
    // 1000 to 1007 are the last eight of block 63.
    EXPECT_EQ(Data(Res(MAKEINTRESOURCE(63), RT_STRING)),
              Block({{8, "First"}, {9, "Tab\there, line\nthere, \"quoted\" and \"doubled\""}, {13, "no comma"}}));
    // Slot 9 of block 64 is string 63 * 16 + 9 = 1017.
    EXPECT_EQ(Data(Res(MAKEINTRESOURCE(64), RT_STRING)), Block({{9, "Seventeenth, in the next block"}}));
}

TEST_F(RcTestLib, CustomAndInlineData) {
    Bytes blob = ReadBytes(std::string(TESTLIB_DATA_DIR) + "/blob.bin");
    const W16RESOURCE& byId = Res(MAKEINTRESOURCE(101), "DIB");
    EXPECT_EQ(Data(byId), blob);
    EXPECT_EQ(byId.wFlags, W16_RF_MOVEABLE | W16_RF_PURE);
    const W16RESOURCE& byName = Res("CRAWLER", "DIB");
    EXPECT_STREQ(byName.lpszName, "CRAWLER");  // names are kept in capitals
    EXPECT_STREQ(byName.lpszType, "DIB");
    EXPECT_EQ(byName.wFlags, W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_PRELOAD);
    EXPECT_EQ(Data(Res(MAKEINTRESOURCE(42), RT_RCDATA)),
              (Bytes{1, 0, 2, 0, 4, 3, 5, 0, 0, 0, 'a', 'b'}));
}

TEST_F(RcTestLib, IconGroupAndImages) {
    Bytes ico = ReadBytes(std::string(TESTLIB_DATA_DIR) + "/testlib.ico");
    // The file's header takes 6 bytes and its two directory entries 16 each, 38 together. The
    // check keeps the reads below inside the file.
    ASSERT_GT(ico.size(), 38u);
    auto dword = [&](std::size_t at) {
        return static_cast<std::uint32_t>(ico[at] | ico[at + 1] << 8 | ico[at + 2] << 16 | ico[at + 3] << 24);
    };
    // The second entry starts at 6 + 16 = 22. In each entry the image size is at offset 8 and its
    // place in the file at offset 12.
    std::uint32_t size1 = dword(6 + 8), off1 = dword(6 + 12), size2 = dword(22 + 8), off2 = dword(22 + 12);
    // Each image becomes a resource of its own, numbered from 1 in file order. The group refers to
    // them by these numbers.
    const W16RESOURCE& img1 = Res(MAKEINTRESOURCE(1), RT_ICON);
    const W16RESOURCE& img2 = Res(MAKEINTRESOURCE(2), RT_ICON);
    EXPECT_EQ(Data(img1), Bytes(ico.begin() + off1, ico.begin() + off1 + size1));
    EXPECT_EQ(Data(img2), Bytes(ico.begin() + off2, ico.begin() + off2 + size2));
    EXPECT_EQ(img1.wFlags, W16_RF_MOVEABLE | W16_RF_DISCARDABLE);

    const W16RESOURCE& group = Res(MAKEINTRESOURCE(100), RT_GROUP_ICON);
    EXPECT_EQ(group.wFlags, W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE);
    Builder want;
    // The group's header: a reserved zero, type 1 for icons, and the number of images.
    want.u16(0).u16(1).u16(2);
    // The first entry had planes and bit count 0 in the file: taken from the image.
    want.u8(16).u8(16).u8(16).u8(0).u16(1).u16(4).u32(size1).u16(1);
    // A group entry is 14 bytes, not the file's 16, because it ends with the image's 16-bit
    // resource number where the file has a 32-bit offset.
    want.u8(32).u8(32).u8(2).u8(0).u16(1).u16(1).u32(size2).u16(2);
    EXPECT_EQ(Data(group), want.b);
}

TEST_F(RcTestLib, DialogTemplate) {
    const char* longText =
        "The screen saver you are using is password protected.  You must type in the screen saver password to "
        "turn off the screen saver.";
    struct Item {
        unsigned x, y, cx, cy, id;
        std::uint32_t style;
        // Both are already encoded: the class is either a one-byte code or a terminated name, and
        // the text is either a terminated string or 0xFF followed by a 16-bit resource number, as
        // in the item with icon 100.
        Bytes cls, text;
    };
    auto s = [](const char* t) { return Builder().str(t).b; };
    const Bytes stat{0x82}, edit{0x81}, button{0x80};
    const std::vector<Item> items = {
        {31, 3, 140, 40, 0xFFFF, 0x50020000, stat, s(longText)},
        {31, 45, 40, 14, 103, 0x50020000, stat, s("Password:")},
        {71, 45, 80, 14, 107, 0x50810020, edit, s("")},
        {31, 66, 40, 14, 1, 0x50010001, button, s("OK")},
        {111, 66, 40, 14, 2, 0x50010000, button, s("Cancel")},
        {3, 3, 32, 32, 108, 0x50000003, stat, s("")},
        {5, 6, 7, 8, 110, 0x40010000, s("cpArrow"), s("")},
        {1, 2, 3, 4, 111, 0x50010003, button, s("Clear")},
        {9, 10, 11, 12, 112, 0x50000003, button, s("&Protected")},
        {0, 0, 1, 1, 113, 0x50010002, button, s("Box")},
        {0, 0, 1, 1, 114, 0x50000007, button, s("Group")},
        {3, 3, 0, 0, 115, 0x50000003, stat, Bytes{0xFF, 100, 0}},
        {0, 0, 1, 1, 116, 0x508100A0, edit, s("")},
    };
    Builder want;
    // The item count is a single byte between the style and the position.
    want.u32(0x80C800C0).u8(static_cast<unsigned>(items.size())).u16(250).u16(175).u16(170).u16(96);
    // The two zero bytes stand for no menu and no class name. Point size and face are present only
    // because the style contains DS_SETFONT (0x40).
    want.u8(0).u8(0).str("<name of screensaver>").u16(8).str("MS Sans Serif");
    for (const Item& it : items) {
        // The closing zero is the length of the item's creation data, which none of these items
        // has.
        want.u16(it.x).u16(it.y).u16(it.cx).u16(it.cy).u16(it.id).u32(it.style).raw(it.cls).raw(it.text).u8(0);
    }
    const W16RESOURCE& dlg = Res(MAKEINTRESOURCE(2001), RT_DIALOG);
    EXPECT_EQ(dlg.wFlags, W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE);
    Bytes got = Data(dlg);
    // Sizes are compared first so that the loop cannot run past the expected bytes. The loop stops
    // at the first difference, since one extra or missing byte would shift everything after it.
    ASSERT_EQ(got.size(), want.b.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want.b[i]) << "at byte " << i;
}

// The platform's reader gives back, field for field, what the scripts say.
TEST_F(RcTestLib, DialogTemplatesReadBack) {
    using w16::user::DialogItemTemplate;
    using w16::user::DialogTemplate;
    using w16::user::TemplateName;
    // A code of 0 marks a class known only by its name, such as cpArrow. For the predefined
    // classes the reader is expected to supply the name along with the code.
    auto item = [](INT16 x, INT16 y, INT16 cx, INT16 cy, WORD id, DWORD style, BYTE code, const char* cls,
                   TemplateName text) {
        return DialogItemTemplate{x, y, cx, cy, id, style, code, cls, std::move(text), {}};
    };
    auto str = [](const char* s) { return TemplateName{false, 0, s}; };
    const BYTE button = 0x80, edit = 0x81, stat = 0x82, list = 0x83, scroll = 0x84, combo = 0x85;

    DialogTemplate test;
    // These constants add up to the 0x80C800C0 of the byte test: this is the same dialog, 2001,
    // seen through the reader.
    test.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    test.x = 250, test.y = 175, test.cx = 170, test.cy = 96;
    test.caption = "<name of screensaver>";
    test.pointSize = 8;
    test.face = "MS Sans Serif";
    const DWORD cv = WS_CHILD | WS_VISIBLE;
    test.items = {
        item(31, 3, 140, 40, 0xFFFF, cv | SS_LEFT | WS_GROUP, stat, "STATIC",
             str("The screen saver you are using is password protected.  You must type in the screen saver "
                 "password to turn off the screen saver.")),
        item(31, 45, 40, 14, 103, cv | SS_LEFT | WS_GROUP, stat, "STATIC", str("Password:")),
        item(71, 45, 80, 14, 107, cv | WS_BORDER | WS_TABSTOP | ES_PASSWORD, edit, "EDIT", str("")),
        item(31, 66, 40, 14, IDOK, cv | WS_TABSTOP | BS_DEFPUSHBUTTON, button, "BUTTON", str("OK")),
        item(111, 66, 40, 14, IDCANCEL, cv | WS_TABSTOP | BS_PUSHBUTTON, button, "BUTTON", str("Cancel")),
        item(3, 3, 32, 32, 108, cv | SS_ICON, stat, "STATIC", str("")),
        item(5, 6, 7, 8, 110, WS_CHILD | WS_TABSTOP, 0, "cpArrow", str("")),
        item(1, 2, 3, 4, 111, cv | BS_AUTOCHECKBOX | WS_TABSTOP, button, "BUTTON", str("Clear")),
        item(9, 10, 11, 12, 112, cv | BS_AUTOCHECKBOX, button, "BUTTON", str("&Protected")),
        item(0, 0, 1, 1, 113, cv | BS_CHECKBOX | WS_TABSTOP, button, "BUTTON", str("Box")),
        item(0, 0, 1, 1, 114, cv | BS_GROUPBOX, button, "BUTTON", str("Group")),
        item(3, 3, 0, 0, 115, cv | SS_ICON, stat, "STATIC", TemplateName{true, 100, {}}),
        item(0, 0, 1, 1, 116, cv | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, edit, "EDIT", str("")),
    };

    DialogTemplate plain;
    plain.style = WS_POPUP;
    // Negative positions show that the reader treats coordinates as signed 16-bit values: -4 is
    // stored as 0xFFFC.
    plain.x = -4, plain.y = -2, plain.cx = 60, plain.cy = 30;
    plain.menu = TemplateName{true, 7, {}};
    plain.className = "PlainDlg";
    // Together with the first dialog, these items cover all six predefined class codes.
    plain.items = {
        item(1, 1, 10, 8, 201, cv | SS_RIGHT | WS_GROUP, stat, "STATIC", str("Right")),
        item(-1, -2, 10, 8, 202, cv | SS_CENTER | WS_GROUP, stat, "STATIC", str("Centre")),
        item(0, 10, 10, 8, 203, cv | BS_RADIOBUTTON | WS_TABSTOP, button, "BUTTON", str("One")),
        item(0, 20, 10, 8, 204, cv | LBS_NOTIFY | WS_BORDER, list, "LISTBOX", str("")),
        item(10, 20, 10, 8, 205, cv | CBS_SIMPLE | WS_TABSTOP, combo, "COMBOBOX", str("")),
        item(20, 20, 10, 8, 206, cv | SBS_HORZ, scroll, "SCROLLBAR", str("")),
        item(30, 20, 10, 8, 207, cv | ES_MULTILINE, edit, "EDIT", str("Named")),
    };

    // A menu given by name instead of by number, in a dialog without any items.
    DialogTemplate menu;
    menu.style = WS_POPUPWINDOW;
    menu.cx = 10, menu.cy = 10;
    menu.menu = str("MAINMENU");

    const std::pair<WORD, const DialogTemplate*> cases[] = {{2001, &test}, {2002, &plain}, {2003, &menu}};
    for (const auto& [id, want] : cases) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        const W16RESOURCE& r = Res(MAKEINTRESOURCE(id), RT_DIALOG);
        std::string why;
        // On failure the result is empty, so the assertion below must come before it is
        // dereferenced.
        std::optional<DialogTemplate> got = w16::user::ReadDialogTemplate(r.lpData, r.cbData, &why);
        ASSERT_TRUE(got) << why;
        ExpectSameTemplate(*got, *want);
    }
}
