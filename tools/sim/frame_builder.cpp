#include "frame_builder.h"

#include <stdexcept>

namespace tqv::sim {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// A fixed-width text field: cut or padded with blanks. Characters that would
// end or restart a frame on the line become blanks, so a text never breaks
// the frame it sits in.
std::string fixed_text(std::string_view text, std::size_t width) {
    std::string out(width, ' ');
    for (std::size_t i = 0; i < width && i < text.size(); ++i) {
        const char c = text[i];
        out[i] = (c == ':' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

}  // namespace

ParameterSet default_parameters(int sensors) {
    ParameterSet p;
    p.eva_nrsens = sensors;
    p.words = {
        50,       // almlevel: oil-mist main alarm, tenths
        35,       // prealarmlevel
        95,       // talmlevel: temperature main alarm, degrees
        90,       // talmplevel
        30,       // trsdirty
        5,        // trshyst
        20,       // opalimit
        100,      // malarmlevel2: 100 = OFF
        0,        // alm2sensor
        1,        // td_ssens: group starts at sensor 1
        sensors,  // td_nsens: the whole evaluator
        1,        // td_ena
        40,       // td_alarmlevel, tenths of a degree
        30,       // td_palarmlevel
        1,        // td_almena
        50,       // td_talminh
        100,      // talmlevel2
        95,       // talmplevel2
    };
    return p;
}

bool valid_field_count(int fields) {
    return fields == 7 || fields == 9 || fields == 11 || fields == 12;
}

int sensor_frame_length(int fields) {
    // ":" + address + four characters per field + check characters + CR LF
    return 1 + 2 + 4 * fields + 2 + 2;
}

std::string hex4(int value) {
    const unsigned v = static_cast<unsigned>(value) & 0xFFFFu;
    return {kDigits[(v >> 12) & 0xF], kDigits[(v >> 8) & 0xF], kDigits[(v >> 4) & 0xF], kDigits[v & 0xF]};
}

std::string hex2(int value) {
    const unsigned v = static_cast<unsigned>(value) & 0xFFu;
    return {kDigits[(v >> 4) & 0xF], kDigits[v & 0xF]};
}

std::string check_chars(std::string_view between_colon_and_check) {
    unsigned sum = 0;
    for (char c : between_colon_and_check) sum += static_cast<unsigned char>(c);
    return hex2(static_cast<int>((0x100u - (sum & 0xFFu)) & 0xFFu));
}

std::string close_frame(std::string_view body) {
    std::string frame(body);
    const std::string_view inner = body.empty() ? body : body.substr(1);
    frame += check_chars(inner);
    frame += "\r\n";
    return frame;
}

std::string sensor_frame(int address, const SensorValues& v, int fields) {
    if (address < 0 || address > 15) throw std::invalid_argument("sensor address must be 0..15");
    if (!valid_field_count(fields)) throw std::invalid_argument("sensor frames have 7, 9, 11 or 12 fields");
    const int all[12] = {v.opa,         v.omc_rel,    v.ref,       v.temp,     v.oilmist, v.trans,
                         v.sens_status, v.sens_error, v.eva_error, v.cot_temp, v.tdiff,   v.peak_accel};
    std::string body = ":" + hex2(address);
    for (int i = 0; i < fields; ++i) body += hex4(all[i]);
    return close_frame(body);
}

std::string parameter_frame(const ParameterSet& p) {
    std::string body = ":" + hex2(kParameterAddress);
    body += fixed_text(p.idcode, 5);
    body += fixed_text(p.eva_ver, 13);
    body += fixed_text(p.reserved, 16);
    body += fixed_text(p.eva_snr, 8);
    body += hex2(p.eva_nrsens);
    for (int w : p.words) body += hex4(w);
    return close_frame(body);
}

std::string text_frame(std::string_view text) {
    std::string body = ":" + hex2(kTextAddress);
    for (char c : text) body += (c == ':' || c == '\r' || c == '\n') ? ' ' : c;
    return close_frame(body);
}

}  // namespace tqv::sim
