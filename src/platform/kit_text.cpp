// Text: faces found through fontconfig by family name, opened with SDL_ttf at
// the point size whose cell height is the one asked for, GBK text converted with
// iconv, glyphs the face lacks taken from a CJK fallback face, and a small cache
// of rendered texts so the same short text costs next to nothing to draw again.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/kit_text.h"

#include "platform/kit.h"
#include "platform/kit_surface.h"
#include "platform/kit_window.h"
#include "platform/sdl_file_stream.h"
#include "platform/serial_worker.h"

namespace kit {

namespace {

constexpr std::size_t longest_face = 31;
constexpr const char* fallback_family = "WenQuanYi Micro Hei";

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// A stream over a font file for FreeType, which reads only the tables and
// glyphs it needs through it; null for anything but a regular file. (Mapped
// into memory instead, every page FreeType touched brought its neighbours in
// with it: some 200 KB of the Latin face, megabytes of a CJK one.)
SDL_RWops* font_stream(const std::string& path) {
    return stream_over(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

// The GBK to UTF-8 converter, opened at its first use.
class Converter {
public:
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { close(); }
    // The converter, or none when the C library cannot convert GBK.
    iconv_t get() {
        if (!tried_) {
            tried_ = true;
            handle_ = iconv_open("UTF-8", "GBK");
        }
        return handle_;
    }
    void close() {
        if (handle_ != none) iconv_close(handle_);
        handle_ = none;
        tried_ = false;
    }
    static inline const iconv_t none = reinterpret_cast<iconv_t>(-1);

private:
    iconv_t handle_ = none;
    bool tried_ = false;
};

struct FaceFile {
    std::string file;
    int index = 0;
};

struct Font {
    TTF_Font* font = nullptr;
    int ascent = 0;
};

// Fonts are opened once for each face and height and kept until the kit shuts
// down; main and fallback point into them.
struct TextState {
    Font main;
    FaceFile main_face;  // the file main was opened from
    Font fallback;
    bool fallback_looked_up = false;  // for the font chosen: fallback is its CJK face, if any
    int cell_height = 0;
    std::string chosen_face;  // the last gfx_set_font request, to make a repeat free
    int chosen_height = 0;
    bool looked_up = true;    // main and fallback are the fonts of that request
    std::map<std::string, std::optional<FaceFile>> faces;  // family -> file
    std::map<std::tuple<std::string, int, int>, FontPtr> fonts;  // (file, index, height); null: none
    // Rendered runs in white, keyed by font and UTF-8 text; only the alpha is used.
    std::map<std::pair<TTF_Font*, std::string>, SurfacePtr> rendered;
    std::map<std::pair<TTF_Font*, std::string>, int> widths;
    Converter gbk;
    Ticket fontconfig_started = 0;  // the background job that starts fontconfig
};

TextState& text() {
    static TextState t;
    return t;
}

// fontconfig starts on a thread of its own while the window is made. Never
// destroyed: the process may end (the close box) while the thread works.
SerialWorker& font_worker() {
    static SerialWorker& w = *new SerialWorker;
    return w;
}

std::optional<FaceFile> find_face(const std::string& family) {
    auto& faces = text().faces;
    if (auto it = faces.find(family); it != faces.end()) return it->second;
    std::optional<FaceFile> found;
    font_worker().wait_until_done(text().fontconfig_started);
    if (FcInit()) {
        // The family name goes in as a plain value: it comes from an editable file
        // and must never be parsed as a pattern.
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FaceFile face;
            face.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &face.index) != FcResultMatch) face.index = 0;
            found = face;
        }
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    faces.emplace(family, found);
    return found;
}

// Opens the face so that its cell height (ascent + descent) is `height` pixels,
// or the nearest below when no size gives exactly that. Sizes are tried through
// the resolution, in steps of an eighth of a point.
TTF_Font* open_at_height(const FaceFile& face, int height) {
    auto key = std::make_tuple(face.file, face.index, height);
    auto& fonts = text().fonts;
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    constexpr int points = 8;
    SDL_RWops* stream = font_stream(face.file);
    TTF_Font* font = stream ? TTF_OpenFontIndexRW(stream, 1, points, face.index) : nullptr;
    if (font) {
        auto height_at = [&](unsigned dpi) {
            TTF_SetFontSizeDPI(font, points, dpi, dpi);
            return TTF_FontHeight(font);
        };
        unsigned low = 1, high = 1u << 16;  // smallest dpi whose height reaches the target
        while (low < high) {
            unsigned mid = low + (high - low) / 2;
            if (height_at(mid) >= height) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        unsigned dpi = low;
        if (height_at(dpi) > height && dpi > 1 && height_at(dpi - 1) >= 1) --dpi;
        height_at(dpi);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts.emplace(key, FontPtr(font));
    return font;
}

Font make_font(TTF_Font* f) { return f ? Font{f, TTF_FontAscent(f)} : Font{}; }

std::string cut_face(const std::string& face) { return face.size() > longest_face ? face.substr(0, longest_face) : face; }

// Decodes one UTF-8 sequence (the converter's output is well formed).
char32_t next_code_point(const std::string& s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

struct Run {
    const Font* font;
    std::string utf8;
};

// The CJK fallback of the font chosen, opened the first time a text needs a
// glyph the main face lacks: a screen of Latin text in a Latin face never
// opens the large CJK face, at start-up or later.
const Font& fallback_font() {
    TextState& t = text();
    if (t.fallback_looked_up) return t.fallback;
    t.fallback_looked_up = true;
    if (std::optional<FaceFile> cjk = find_face(fallback_family)) {
        if (cjk->file != t.main_face.file || cjk->index != t.main_face.index) {
            t.fallback = make_font(open_at_height(*cjk, t.chosen_height));
        }
    }
    return t.fallback;
}

// Splits the text into runs each drawn by one font: the main face where it has
// the glyph, the fallback face where only that one has it.
std::vector<Run> runs_of(const std::string& utf8) {
    const TextState& t = text();
    std::vector<Run> runs;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t start = i;
        char32_t c = next_code_point(utf8, i);
        const Font* font = &t.main;
        if (!TTF_GlyphIsProvided32(t.main.font, c)) {
            const Font& fallback = fallback_font();
            if (fallback.font && TTF_GlyphIsProvided32(fallback.font, c)) font = &fallback;
        }
        if (runs.empty() || runs.back().font != font) runs.push_back({font, {}});
        runs.back().utf8.append(utf8, start, i - start);
    }
    return runs;
}

int run_width(const Run& run) {
    auto& widths = text().widths;
    auto key = std::make_pair(run.font->font, run.utf8);
    if (auto it = widths.find(key); it != widths.end()) return it->second;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(run.font->font, run.utf8.c_str(), &w, &h) != 0) w = 0;
    if (widths.size() > 1024) widths.clear();
    widths.emplace(key, w);
    return w;
}

SDL_Surface* rendered_run(const Run& run) {
    auto& cache = text().rendered;
    auto key = std::make_pair(run.font->font, run.utf8);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    const SurfacePtr made(TTF_RenderUTF8_Blended(run.font->font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    SurfacePtr argb(made ? SDL_ConvertSurfaceFormat(made.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
    if (cache.size() >= 128) cache.clear();
    return cache.emplace(key, std::move(argb)).first->second.get();
}

// Blends the run's coverage in `colour` onto the drawing surface at (x, y).
void blend(SDL_Surface* dst, const SDL_Surface* glyphs, int x, int y, std::uint32_t colour) {
    const Box c = clipped({x, y, static_cast<long long>(x) + glyphs->w, static_cast<long long>(y) + glyphs->h},
                          dst->w, dst->h);
    if (c.empty()) return;
    const std::uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
    for (long long dy = c.y0; dy < c.y1; ++dy) {
        const std::uint32_t* in = row(glyphs, static_cast<int>(dy - y));
        std::uint32_t* out = row(dst, static_cast<int>(dy));
        for (long long dx = c.x0; dx < c.x1; ++dx) {
            const std::uint32_t a = in[dx - x] >> 24;
            if (a == 0) continue;
            const std::uint32_t d = out[dx];
            if (a == 255) {
                out[dx] = colour;
                continue;
            }
            const std::uint32_t r = (cr * a + ((d >> 16) & 0xFF) * (255 - a) + 127) / 255;
            const std::uint32_t g = (cg * a + ((d >> 8) & 0xFF) * (255 - a) + 127) / 255;
            const std::uint32_t b = (cb * a + (d & 0xFF) * (255 - a) + 127) / 255;
            out[dx] = (r << 16) | (g << 8) | b;
        }
    }
    mark_changed(c);
}

// Opens the font gfx_set_font last chose; its CJK fallback waits until a text
// needs it (fallback_font).
void look_up_chosen_font() {
    ensure_video();
    TextState& t = text();
    t.looked_up = true;
    t.main = {};
    t.fallback = {};
    t.fallback_looked_up = false;
    t.cell_height = 0;
    std::optional<FaceFile> found = find_face(gbk_to_utf8(cut_face(t.chosen_face)));
    if (!found) return;
    t.main_face = *found;
    t.main = make_font(open_at_height(*found, t.chosen_height));
    if (!t.main.font) return;
    t.cell_height = TTF_FontHeight(t.main.font);
}

}  // namespace

std::string gbk_to_utf8(const std::string& gbk) {
    if (std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return gbk;
    const iconv_t converter = text().gbk.get();
    if (converter == Converter::none) {
        std::string ascii = gbk;
        for (char& c : ascii) if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        return ascii;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    std::string in = gbk;
    char* from = in.data();
    std::size_t left = in.size();
    char buffer[256];
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        std::size_t r = iconv(converter, &from, &left, &to, &room);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An invalid or cut-off byte sequence: one '?' for its first byte.
            out.push_back('?');
            ++from;
            --left;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

void prepare_fonts() {
    TextState& t = text();
    if (t.fontconfig_started == 0) t.fontconfig_started = font_worker().give([] { FcInit(); });
}

TTF_Font* text_font() {
    TextState& t = text();
    if (!t.looked_up) look_up_chosen_font();
    return t.main.font;
}

bool stop_font_worker() { return font_worker().stop(); }

void release_text() {
    TextState& t = text();
    t.rendered.clear();
    t.widths.clear();
    t.main = {};
    t.main_face = {};
    t.fallback = {};
    t.fallback_looked_up = false;
    t.cell_height = 0;
    t.chosen_face.clear();
    t.chosen_height = 0;
    t.looked_up = true;
    t.fonts.clear();
    t.faces.clear();
    t.gbk.close();
    t.fontconfig_started = 0;
}

}  // namespace kit

// The face is looked up where text is first measured or drawn, not here: the
// first lookup waits for fontconfig to start, and until then the game can
// draw its pictures.
void gfx_set_font(int height, int, const std::string& face) {
    kit::TextState& t = kit::text();
    height = std::max(height, 1);
    // The idle loop selects the same two fonts 240 times a second.
    if (height == t.chosen_height && face == t.chosen_face) return;
    t.chosen_face = face;
    t.chosen_height = height;
    t.looked_up = false;
}

int gfx_text_width(const std::string& text) {
    if (!kit::text_font() || text.empty()) return 0;
    int width = 0;
    for (const kit::Run& run : kit::runs_of(kit::gbk_to_utf8(text))) width += kit::run_width(run);
    return width;
}

int gfx_text_height(const std::string&) { return kit::text_font() ? kit::text().cell_height : 0; }

void gfx_text_out(int x, int y, const std::string& text) {
    SDL_Surface* surface = kit::drawing_surface();
    const kit::TextState& t = kit::text();
    if (!surface || text.empty() || !kit::text_font()) return;
    int cursor = x;
    for (const kit::Run& run : kit::runs_of(kit::gbk_to_utf8(text))) {
        // Runs of the two faces share one baseline: the main face's.
        if (SDL_Surface* glyphs = kit::rendered_run(run)) {
            kit::blend(surface, glyphs, cursor, y + t.main.ascent - run.font->ascent, kit::drawing_colour());
        }
        cursor += kit::run_width(run);
    }
}
