#include "settings/data_file.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <limits>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string TextReader::take_line() {
    if (at_end()) {
        failed_ = true;
        return {};
    }
    const std::size_t end = text_.find('\n', at_);
    std::string line(text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_));
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool TextReader::at_number() {
    while (!failed_ && at_ < text_.size() && is_space(text_[at_])) ++at_;
    if (at_end()) failed_ = true;
    return !failed_;
}

std::string TextReader::number_text(bool with_fraction) {
    std::string number;
    const auto next = [this] { return at_ < text_.size() ? text_[at_] : '\0'; };
    if (next() == '+' || next() == '-') number += text_[at_++];
    bool digits = false, point = false;
    for (;;) {
        const char c = next();
        if (is_digit(c)) {
            digits = true;
        } else if (with_fraction && c == '.' && !point) {
            point = true;
        } else if (with_fraction && (c == 'e' || c == 'E') && digits) {
            // The exponent: its sign, if any, belongs to it; its digits follow.
            number += 'e';
            ++at_;
            if (next() == '+' || next() == '-') number += text_[at_++];
            while (is_digit(next())) number += text_[at_++];
            break;
        } else {
            break;
        }
        number += c;
        ++at_;
    }
    return number;
}

void TextReader::take_number(int& field) {
    if (!at_number()) return;
    const std::string number = number_text(false);
    const bool negative = !number.empty() && number[0] == '-';
    const std::size_t first = !number.empty() && (number[0] == '-' || number[0] == '+') ? 1 : 0;
    if (first >= number.size()) {
        failed_ = true;
        return;
    }
    // The magnitude, up to one past the largest an int of this sign holds.
    const long long most = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                    : std::numeric_limits<int>::max();
    long long magnitude = 0;
    for (std::size_t i = first; i < number.size(); ++i) {
        magnitude = magnitude * 10 + (number[i] - '0');
        if (magnitude > most) {
            failed_ = true;
            return;
        }
    }
    field = static_cast<int>(negative ? -magnitude : magnitude);
}

void TextReader::take_number(double& field) {
    if (!at_number()) return;
    const std::string number = number_text(true);
    // Converted in the C locale, whatever the process's: the point is '.'.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double value = number.empty() ? 0.0 : strtod_l(number.c_str(), &end, c_locale);
    // All of the text must be the number, and a finite one; one too small
    // for a double is its nearest value (0 at the least).
    if (number.empty() || end != number.c_str() + number.size() || std::isinf(value)) {
        failed_ = true;
        return;
    }
    field = value;
}
