// icon.cpp - an .ico file into an icon group and its images. The group
// resource is a GRPICONDIR (WORD reserved, WORD type 1, WORD count) and per
// image 14 bytes: BYTE width, height, colour count, reserved, WORD planes,
// WORD bit count, DWORD size and WORD image id, the id of its RT_ICON.
#include "rc.h"

namespace rc {
namespace {

std::uint32_t Get16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t Get32(const Bytes& b, std::size_t at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }

}  // namespace

std::vector<Resource> IconResources(const Bytes& file, const ResName& name, std::uint16_t& nextImageId,
                                    const Token& at) {
    const std::string what = "'" + at.text + "'";
    if (file.size() < 6 || Get16(file, 0) != 0 || Get16(file, 2) != 1) Fail(at, what + " is not an icon file");
    std::uint32_t count = Get16(file, 4);
    if (count == 0) Fail(at, what + " holds no image");
    if (file.size() < 6 + 16 * static_cast<std::size_t>(count)) Fail(at, what + " is cut short");

    std::vector<Resource> out;
    Resource group;
    group.type.id = TypeId(RT_GROUP_ICON);
    group.name = name;
    Put16(group.data, 0);
    Put16(group.data, 1);
    Put16(group.data, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
        std::uint32_t size = Get32(file, e + 8), offset = Get32(file, e + 12);
        if (size == 0 || offset > file.size() || size > file.size() - offset)
            Fail(at, what + ": image " + std::to_string(i + 1) + " lies outside the file");
        if (nextImageId == 0) Fail(at, "too many icon images");
        Resource image;
        image.type.id = TypeId(RT_ICON);
        image.name.id = nextImageId;
        image.data.assign(file.begin() + offset, file.begin() + offset + size);

        std::uint32_t planes = Get16(file, e + 4), bits = Get16(file, e + 6);
        // Many files leave these 0; the image's own header has them.
        if ((planes == 0 || bits == 0) && size >= 16 && Get32(image.data, 0) == 40) {
            if (planes == 0) planes = Get16(image.data, 12);
            if (bits == 0) bits = Get16(image.data, 14);
        }
        for (int k = 0; k < 4; ++k) Put8(group.data, file[e + k]);
        Put16(group.data, planes);
        Put16(group.data, bits);
        Put32(group.data, size);
        Put16(group.data, nextImageId);
        ++nextImageId;
        out.push_back(std::move(image));
    }
    out.push_back(std::move(group));
    return out;
}

}  // namespace rc
