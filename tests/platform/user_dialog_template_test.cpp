// The dialog-template reader: what the writer writes reads back the same,
// and a template that runs past its resource is refused without reading
// past it.
#include "dialog_template_expect.h"

#include <gtest/gtest.h>

#include <memory>

using namespace w16::user;

namespace {

// Every kind of field: a menu by name, an own class, a font, a named
// class, an ordinal text and extra bytes.
DialogTemplate Rich() {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    d.x = -3, d.y = 4, d.cx = 200, d.cy = 100;
    d.menu = TemplateName{false, 0, "MENU"};
    d.className = "MyDialog";
    d.caption = "Caption";
    d.pointSize = 8;
    d.face = "Helv";
    d.items = {
        {1, 2, 3, 4, IDOK, WS_CHILD | BS_DEFPUSHBUTTON, kClassButton, "BUTTON", TemplateName{false, 0, "OK"}, {}},
        {5, 6, 7, 8, 300, WS_CHILD, 0, "Spinner", TemplateName{true, 42, {}}, {9, 8, 7}},
        {-1, -1, 0, 0, 0xFFFF, WS_CHILD | SS_ICON, kClassStatic, "STATIC", TemplateName{false, 0, ""}, {}},
    };
    return d;
}

std::vector<BYTE> Write(const DialogTemplate& d) {
    std::vector<BYTE> out;
    WriteDialogTemplate(d, out);
    return out;
}

// Reads from a buffer of exactly `size` bytes, so that reading past it is
// caught by the address sanitizer as well as by the reader's own checks.
std::optional<DialogTemplate> ReadExact(const std::vector<BYTE>& bytes, std::size_t size, std::string* why) {
    auto copy = std::make_unique<BYTE[]>(size ? size : 1);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), copy.get());
    return ReadDialogTemplate(copy.get(), size, why);
}

}  // namespace

TEST(DialogTemplate, WrittenTemplatesReadBackFieldForField) {
    DialogTemplate noFont = Rich();
    noFont.style &= ~static_cast<DWORD>(DS_SETFONT);
    noFont.pointSize = 0;
    noFont.face.clear();
    noFont.menu = TemplateName{true, 5, {}};
    DialogTemplate empty;
    for (const DialogTemplate& d : {Rich(), noFont, empty}) {
        std::vector<BYTE> bytes = Write(d);
        std::string why;
        std::optional<DialogTemplate> got = ReadExact(bytes, bytes.size(), &why);
        ASSERT_TRUE(got) << why;
        ExpectSameTemplate(*got, d);
    }
}

TEST(DialogTemplate, ClassNamesOfPredefinedClassesAreWrittenAsTheirByte) {
    DialogTemplate d;
    d.items.push_back({});
    d.items[0].className = "Edit";
    std::vector<BYTE> bytes = Write(d);
    std::optional<DialogTemplate> got = ReadExact(bytes, bytes.size(), nullptr);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->items[0].classCode, kClassEdit);
    EXPECT_EQ(got->items[0].className, "EDIT");
    EXPECT_STREQ(PredefinedClassName(kClassComboBox), "COMBOBOX");
    EXPECT_EQ(PredefinedClassName(0x86), nullptr);
}

TEST(DialogTemplate, EveryShortenedTemplateIsRefused) {
    std::vector<BYTE> bytes = Write(Rich());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string why;
        EXPECT_FALSE(ReadExact(bytes, size, &why)) << "read " << size << " of " << bytes.size() << " bytes";
        EXPECT_FALSE(why.empty()) << size;
    }
}

TEST(DialogTemplate, BytesAfterTheLastItemAreIgnored) {
    std::vector<BYTE> bytes = Write(Rich());
    bytes.insert(bytes.end(), {0xAA, 0xBB});
    std::optional<DialogTemplate> got = ReadExact(bytes, bytes.size(), nullptr);
    ASSERT_TRUE(got);
    ExpectSameTemplate(*got, Rich());
}

TEST(DialogTemplate, BadCountsAndClassesAreRefusedWithTheReason) {
    const DialogTemplate rich = Rich();
    std::vector<BYTE> good = Write(rich);
    const std::size_t countAt = 4;
    // Where the first item's class byte and the second item's extra count are.
    DialogTemplate header = rich;
    header.items.clear();
    const std::size_t itemFixed = 14;  // x, y, cx, cy, id, style
    const std::size_t classAt = Write(header).size() + itemFixed;
    const std::size_t secondItem = classAt + 1 + 3 + 1;  // class byte, "OK", no extra bytes
    const std::size_t extraCountAt = secondItem + itemFixed + 8 + 3;  // "Spinner", ordinal
    ASSERT_EQ(good[classAt], kClassButton);
    ASSERT_EQ(good[extraCountAt], 3);

    struct Case {
        const char* name;
        std::size_t at;
        BYTE value;
        const char* reason;
    };
    const Case cases[] = {
        {"one item more than there are", countAt, 4, "runs past the end"},
        {"255 items", countAt, 255, "runs past the end"},
        {"an unknown class byte", classAt, 0x86, "unknown predefined class 0x86"},
        {"extra bytes past the end", extraCountAt, 200, "extra bytes run past the end"},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bad = good;
        bad[c.at] = c.value;
        std::string why;
        EXPECT_FALSE(ReadExact(bad, bad.size(), &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(DialogTemplate, AStringWithoutItsEndIsRefused) {
    DialogTemplate d;
    d.caption = "no end";
    std::vector<BYTE> bytes = Write(d);
    bytes.pop_back();  // the caption's 0
    std::string why;
    EXPECT_FALSE(ReadExact(bytes, bytes.size(), &why));
    EXPECT_NE(why.find("the caption has no end"), std::string::npos) << why;
}
