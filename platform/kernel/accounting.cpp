// accounting.cpp - the list of live objects as text, the misuse record and
// fault injection.
#include "kernel/core.h"

#include <map>
#include <sstream>

namespace w16 {
namespace {

struct Accounting {
    std::vector<std::string> misuse;
    struct Fault {
        int skip = 0;
        int count = 0;
    };
    std::map<std::string, Fault, std::less<>> faults;
};

// Every call that can be made to fail asks here first, many times a tick:
// made when the library loads, so that the common answer (nothing armed)
// is one load with no guard. Nothing that runs as the process ends
// reports misuse.
Accounting g_acc;

Accounting& acc() { return g_acc; }

}  // namespace

std::string HandleText(WORD handle) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(handle));
    return buf;
}

std::string FormatLive(const std::vector<LiveResource>& live) {
    std::ostringstream out;
    for (const LiveResource& r : live) {
        out << r.kind;
        if (r.handle) out << " " << HandleText(r.handle);
        if (!r.detail.empty()) out << " " << r.detail;
        out << "\n";
    }
    return out.str();
}

void ReportMisuse(std::string what) {
    Accounting& a = acc();
    a.misuse.push_back(std::move(what));
}

std::vector<std::string> TakeMisuse() {
    Accounting& a = acc();
    std::vector<std::string> out;
    out.swap(a.misuse);
    return out;
}

void FailNext(std::string_view call, int count, int skip) {
    Accounting& a = acc();
    if (count <= 0) {
        a.faults.erase(std::string(call));
        return;
    }
    a.faults[std::string(call)] = Accounting::Fault{skip < 0 ? 0 : skip, count};
}

bool ShouldFail(std::string_view call) {
    Accounting& a = acc();
    if (a.faults.empty()) return false;
    auto it = a.faults.find(call);
    if (it == a.faults.end()) return false;
    Accounting::Fault& f = it->second;
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    bool fail = f.count > 0;
    if (--f.count <= 0) a.faults.erase(it);
    return fail;
}

void ClearFaults() {
    Accounting& a = acc();
    a.faults.clear();
}

}  // namespace w16
