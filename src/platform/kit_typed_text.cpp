// Typed text beyond ASCII: each character converted to GBK with iconv, as the
// game keeps and draws its texts, and the input method's composition kept for
// gfx_composition.
#include "platform/kit_typed_text.h"

#include <iconv.h>

#include "platform/kit.h"

namespace kit {

namespace {

// The UTF-8 to GBK converter, opened at its first use and closed at exit.
class ToGbk {
public:
    ToGbk() = default;
    ToGbk(const ToGbk&) = delete;
    ToGbk& operator=(const ToGbk&) = delete;
    ~ToGbk() {
        if (handle_ != none) iconv_close(handle_);
    }
    // The GBK bytes of one UTF-8 character; empty when GBK cannot hold it (or
    // the C library cannot convert to GBK at all).
    std::string character(const std::string& utf8) {
        if (!tried_) {
            tried_ = true;
            handle_ = iconv_open("GBK", "UTF-8");
        }
        if (handle_ == none) return {};
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string in = utf8;
        char* from = in.data();
        std::size_t left = in.size();
        char out[8];
        char* to = out;
        std::size_t room = sizeof out;
        if (iconv(handle_, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || left != 0) return {};
        return std::string(out, static_cast<std::size_t>(to - out));
    }

private:
    static inline const iconv_t none = reinterpret_cast<iconv_t>(-1);
    iconv_t handle_ = none;
    bool tried_ = false;
};

ToGbk& to_gbk() {
    static ToGbk converter;
    return converter;
}

std::string& composition() {
    static std::string text;
    return text;
}

// Bytes of the UTF-8 sequence that starts with this byte; 0 for a byte no
// sequence starts with.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The key code of one GBK character beyond ASCII: one byte (the euro sign,
// 0x80) or a lead byte 0x81..0xFE with its trail byte; 0 for anything else.
int key_of_gbk(const std::string& gbk) {
    const auto byte = [&gbk](std::size_t i) { return static_cast<unsigned char>(gbk[i]); };
    if (gbk.size() == 1 && byte(0) >= 0x80) return key_typed_gbk + byte(0);
    if (gbk.size() == 2 && byte(0) >= 0x81 && byte(0) <= 0xFE && byte(1) >= 0x40) {
        return key_typed_gbk + byte(0) * 256 + byte(1);
    }
    return 0;
}

}  // namespace

std::vector<int> typed_text_keys(const std::string& utf8) {
    std::vector<int> keys;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = sequence_length(lead);
        bool whole = length != 0 && at + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(utf8[at + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            ++at;  // a stray byte: skipped, the next one may start a character
            continue;
        }
        if (length == 1) {
            if (lead >= 32 && lead <= 126) keys.push_back(lead);
        } else if (const int code = key_of_gbk(to_gbk().character(utf8.substr(at, length)))) {
            keys.push_back(code);
        }
        at += length;
    }
    return keys;
}

void note_composition(const std::string& utf8) {
    std::string gbk;
    for (int code : typed_text_keys(utf8)) gbk += typed_key_text(code);
    composition() = gbk;
}

}  // namespace kit

std::string gfx_composition() { return kit::composition(); }

std::string gfx_gbk_from_utf8(const std::string& utf8) {
    std::string gbk;
    for (int code : kit::typed_text_keys(utf8)) gbk += typed_key_text(code);
    return gbk;
}
