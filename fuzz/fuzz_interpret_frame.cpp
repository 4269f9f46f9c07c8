// interpret_frame on any text: the first byte picks the system, the rest is
// the frame. Besides not failing, the decoded fields must stay inside what
// their readers can give (masks, word range, text lengths), whatever the
// frame held.
#include <cstdint>

#include "fuzz_support.h"
#include "link/frame_interpretation.h"

using namespace tqv;
using tqv::fuzz::check;

namespace {

// True when every value of the per-sensor array lies in lo..hi, ends included; an empty array
// gives true. Each value is compared as a double, so any integer field type fits.
template <class T>
bool all_within(const PerSensor<T>& a, double lo, double hi)
{
    for (const T v : a)
        if (v < lo || v > hi)
            return false;
    return true;
}

void check_record(const StationState& st, int system_index)
{
    const SystemRecord& r = st.system(system_index);
    // The bounds are the widths the frame's readers can give, so a value outside one means a
    // decoder let through more digits or bits than its field holds.
    check(all_within(r.opa, 0, 0x0FFF), "opa inside 0x0FFF");
    check(all_within(r.omc_rel, 0, 0x0FFF), "omc_rel inside 0x0FFF");
    check(all_within(r.ref, 0, 0x0FFF), "ref inside 0x0FFF");
    check(all_within(r.oilmist, 0, 0x0FFF), "oilmist inside 0x0FFF");
    check(all_within(r.trans, 0, 0x0FFF), "trans inside 0x0FFF");
    check(all_within(r.sens_status, 0, 0x3FFF), "sens_status inside 0x3FFF");
    check(all_within(r.sens_error, 0, 0x1FFF), "sens_error inside 0x1FFF");
    check(all_within(r.eva_error, 0, 0x0FFF), "eva_error inside 0x0FFF");
    check(all_within(r.cot_temp, -32768, 32767), "cot_temp is a word");
    check(r.eva_nrsens >= 0 && r.eva_nrsens <= 0xFF, "eva_nrsens is two hex digits");
    check(r.idcode.size() <= 5 && r.eva_ver.size() <= 13 && r.eva_snr.size() <= 8, "identity texts keep their width");
    check(r.para_loaded == r.para_page_ena, "para_loaded and para_page_ena are set together");
    check(r.para_loaded == kFalse || r.para_loaded == kTrue, "para_loaded is a flag");
    const Flag ext = st.ext_frame.at(static_cast<std::size_t>(system_index));
    check(ext == kFalse || ext == kTrue, "ext_frame is a flag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static makes silence_debug_trace run once per process, not once per input; the comma
    // operator turns the call into a bool.
    static const bool quiet = (tqv::fuzz::silence_debug_trace(), true);
    (void)quiet;
    tqv::fuzz::ByteStream in(data, size);
    // The modulo keeps the index in 0..kSystems-1 whatever the byte; with six systems, byte 13
    // picks system 1.
    const int system_index = in.byte() % kSystems;
    // The check on the other systems takes a fresh state's para_loaded and ext_frame as kFalse, so
    // a change there can only come from interpret_frame.
    StationState st;
    const InterpretResult res = interpret_frame(st, in.rest(), system_index);
    check(res.ok == res.error.empty(), "a failure says which field failed, a success says nothing");
    check_record(st, system_index);
    // Every system but the frame's own must keep its starting flags.
    for (int s = 0; s < kSystems; ++s)
        if (s != system_index)
            check(st.system(s).para_loaded == kFalse && st.ext_frame.at(static_cast<std::size_t>(s)) == kFalse,
                  "only the frame's own system changes");
    return 0;
}
