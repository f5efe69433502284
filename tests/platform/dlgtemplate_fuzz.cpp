// Fuzz target: a dialog template from outside is read as DialogBox reads
// it. A template is refused or read whole; one that is read is written back
// and must read again to the same thing, and nothing may be read outside the
// given bytes (the sanitizers watch).
#include "user/dialogs/template.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes in a block of their own, so that reading one past them is caught.
    std::vector<BYTE> block(data, data + size);
    std::string why;
    std::optional<w16::user::DialogTemplate> t = w16::user::ReadDialogTemplate(block.data(), block.size(), &why);
    if (!t) {
        if (why.empty()) {
            std::fprintf(stderr, "dlgtemplate_fuzz: a template was refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    if (t->items.size() > 255) {
        std::fprintf(stderr, "dlgtemplate_fuzz: more items than the count byte can hold\n");
        std::abort();
    }
    std::vector<BYTE> again;
    w16::user::WriteDialogTemplate(*t, again);
    std::optional<w16::user::DialogTemplate> back = w16::user::ReadDialogTemplate(again.data(), again.size());
    if (!back || !(*back == *t)) {
        std::fprintf(stderr, "dlgtemplate_fuzz: a template read, written and read again changed\n");
        std::abort();
    }
    return 0;
}
