/*
 * Decodes one frame into the record of its system, choosing the decoder by the address in
 * characters 2 and 3. Sensor frames walk kSensorFields in order and write the sensor's slot of
 * each per-sensor array through a member pointer. Parameter frames read three texts, a sensor
 * count and eighteen signed words at consecutive positions. Text frames are only checked for their
 * comma count. A non-hex field stops the walk and returns a failure that names the field and its
 * position.
 */
#include "link/frame_interpretation.h"

#include <algorithm>

#include "link/frame_codec.h"

namespace tqv {
namespace {

// Builds the trace text, for example "bad hex in temp at position 16".
InterpretResult fail(std::string_view what, int position)
{
    return {false, "bad hex in " + std::string(what) + " at position " + std::to_string(position)};
}

// One field of a sensor frame: where it is, how it is read, where it goes.
enum class Reader { Mask0FFF, Mask1FFF, Mask3FFF, Signed };

struct SensorField {
    const char* name;
    int position;
    Reader reader;
    int min_length;  // 0: always read
    // The member pointer to a per-sensor array of the record; sensor_frame indexes it with the
    // frame's address.
    PerSensor<Word> SystemRecord::*target;
};

constexpr SensorField kSensorFields[] = {
    {"opa", 4, Reader::Mask0FFF, 0, &SystemRecord::opa},
    {"omc_rel", 8, Reader::Mask0FFF, 0, &SystemRecord::omc_rel},
    {"ref", 12, Reader::Mask0FFF, 0, &SystemRecord::ref},
    {"temp", 16, Reader::Signed, 0, &SystemRecord::temp},
    {"oilmist", 20, Reader::Mask0FFF, 0, &SystemRecord::oilmist},
    {"trans", 24, Reader::Mask0FFF, 0, &SystemRecord::trans},
    {"sens_status", 28, Reader::Mask3FFF, 28, &SystemRecord::sens_status},
    {"sens_error", 32, Reader::Mask1FFF, 37, &SystemRecord::sens_error},
    {"eva_error", 36, Reader::Mask0FFF, 37, &SystemRecord::eva_error},
    // cot_temp (40) is a double and handled on its own
    {"tdiff", 44, Reader::Signed, 45, &SystemRecord::tdiff},
    {"peak_accel", 48, Reader::Signed, 52, &SystemRecord::peak_accel},
};

std::optional<Word> read(std::string_view frame, int position, Reader r)
{
    switch (r) {
    case Reader::Mask0FFF: return hex_word_masked(frame, position, 0x0FFF);
    case Reader::Mask1FFF: return hex_word_masked(frame, position, 0x1FFF);
    case Reader::Mask3FFF: return hex_word_masked(frame, position, 0x3FFF);
    case Reader::Signed: return hex_word_signed(frame, position);
    }
    return std::nullopt;
}

InterpretResult sensor_frame(StationState& st, SystemRecord& r, std::string_view frame, int system_index, int a)
{
    const auto length = static_cast<int>(frame.size());
    // interpret_frame has already checked that the address lies in 0..kSensors-1, so it indexes
    // the per-sensor arrays directly.
    const auto i = static_cast<std::size_t>(a);
    for (const SensorField& f : kSensorFields) {
        // cot_temp has no table entry and is read just before tdiff, so the fields stay in frame
        // order and a failure at 40 leaves tdiff and peak_accel as they were.
        if (f.position == 44) {
            // The COT temperature comes before the temperature difference.
            if (length >= 45) {
                const auto v = hex_word_signed(frame, 40);
                if (!v)
                    return fail("cot_temp", 40);
                r.cot_temp[i] = *v;
            } else {
                r.cot_temp[i] = 0.0;
            }
        }
        // A frame too short for a field zeroes that field and goes on. For example, a 36-character
        // frame has no sens_error or eva_error (both need 37), so both become 0.
        if (f.min_length != 0 && length < f.min_length) {
            (r.*f.target)[i] = 0;
            // peak_accel marks whether the system sends the extended frame: kFalse when the frame
            // is shorter than 52, kTrue once the field is read.
            if (f.position == 48)
                st.ext_frame.at(static_cast<std::size_t>(system_index)) = kFalse;
            continue;
        }
        const auto v = read(frame, f.position, f.reader);
        if (!v)
            return fail(f.name, f.position);
        (r.*f.target)[i] = *v;
        if (f.position == 48)
            st.ext_frame.at(static_cast<std::size_t>(system_index)) = kTrue;
    }
    return {};
}

InterpretResult parameter_frame(SystemRecord& r, std::string_view frame)
{
    r.idcode = text_field(frame, 4, 5);
    r.eva_ver = text_field(frame, 9, 13);
    r.eva_snr = text_field(frame, 38, 8);
    // The sensor count is two hex digits at 46, masked like the sensor words.
    const auto nrsens = hex_value(frame, 46, 2);
    if (!nrsens)
        return fail("eva_nrsens", 46);
    r.eva_nrsens = static_cast<Word>(*nrsens & 0x0FFF);

    Word SystemRecord::*const words[] = {
        &SystemRecord::almlevel,      &SystemRecord::prealarmlevel,  &SystemRecord::talmlevel,
        &SystemRecord::talmplevel,    &SystemRecord::trsdirty,       &SystemRecord::trshyst,
        &SystemRecord::opalimit,      &SystemRecord::malarmlevel2,   &SystemRecord::alm2sensor,
        &SystemRecord::td_ssens,      &SystemRecord::td_nsens,       &SystemRecord::td_ena,
        &SystemRecord::td_alarmlevel, &SystemRecord::td_palarmlevel, &SystemRecord::td_almena,
        &SystemRecord::td_talminh,    &SystemRecord::talmlevel2,     &SystemRecord::talmplevel2,
    };
    // The eighteen words sit back to back from 48, four characters each, so the last one starts at
    // 116.
    int position = 48;
    for (auto w : words) {
        const auto v = hex_word_signed(frame, position);
        if (!v)
            return fail("parameter word", position);
        r.*w = *v;
        position += 4;
    }
    // Both flags are set only when every word was read; a failed word returns earlier and leaves
    // them as they were.
    r.para_page_ena = kTrue;
    r.para_loaded = kTrue;
    return {};
}

}  // namespace

InterpretResult interpret_frame(StationState& st, std::string_view frame, int system_index)
{
    SystemRecord& r = st.system(system_index);
    // Two hex digits give 0..255, which the 0x0FFF mask leaves unchanged, so 0x80 and 0x81 still
    // select the text and parameter frames.
    const auto address_raw = hex_value(frame, 2, 2);
    if (!address_raw)
        return fail("address", 2);
    const int address = *address_raw & 0x0FFF;

    if (address >= 0 && address < kSensors)
        return sensor_frame(st, r, frame, system_index, address);
    if (address == kTextFrameAddress) {
        // A frame without a comma counts as one part, and eleven or more parts are refused.
        // Otherwise nothing of the text frame is stored here.
        const auto parts = std::count(frame.begin(), frame.end(), ',') + 1;
        if (parts > 10)
            return {false, "text frame with " + std::to_string(parts) + " comma-separated parts (at most 10)"};
        return {};
    }
    if (address == kParameterFrameAddress)
        return parameter_frame(r, frame);
    // Any other address is accepted without touching the record.
    return {};
}

}  // namespace tqv
