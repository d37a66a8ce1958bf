/*
 * Draws text by rasterising it into one texture, which is made again only when something changed.
 * Setters mark the label dirty; the getters for lines, texture and size, and draw itself, call
 * render() when they find it so. render() first lays the text out in points, which fixes the lines
 * and the content size, then draws the same lines with a font scaled to the view's pixels. Both
 * steps take their fonts from one cache shared by all labels, so a change to a font's state has to
 * be undone before anyone else uses it.
 */
#include "engine/scene/Label.h"

#include "engine/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/GLView.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace engine {

namespace {

// Open fonts by (file, pixel size). Fonts stay open while the process runs (a game uses a handful) and are
// closed at exit.
class FontCache {
public:
    ~FontCache() {
        // Fonts must be closed before TTF_Quit; the null entries are the ones that failed to open.
        for (auto& entry : _fonts)
            if (entry.second) TTF_CloseFont(entry.second);
        if (TTF_WasInit()) TTF_Quit();
    }
    TTF_Font* open(const std::string& fontFile, int size) {
        auto key = std::make_pair(fontFile, size);
        auto it = _fonts.find(key);
        // May return a remembered null: a font that failed once is not looked for again at that
        // size.
        if (it != _fonts.end()) return it->second;
        // This failure is not stored, so a later call tries to start the library again.
        if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
        TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
        // Reported once per file, though each size of a missing font fails separately.
        if (!font && _reported.insert(fontFile).second)
            std::fprintf(stderr, "engine: font %s %s\n", fontFile.c_str(),
                         path.empty() ? "not found" : "cannot be opened");
        _fonts[key] = font;
        return font;
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
    std::set<std::string> _reported;
};

TTF_Font* openFont(const std::string& fontFile, int size) {
    static FontCache cache;
    return cache.open(fontFile, size);
}

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte, so a walk always moves).
size_t utf8Length(unsigned char lead) {
    // A Korean syllable starting with 0xEA gives 3; a continuation byte such as 0x80 falls through
    // to 1.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy wrap of one paragraph: whole words while they fit; a word longer than the line (Korean text often
// has few spaces) breaks between letters.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth, std::vector<std::string>& out) {
    // A limit of 0 means no wrapping. An empty paragraph has width 0 and is pushed as an empty
    // line, so blank lines keep their height.
    if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
        out.push_back(paragraph);
        return;
    }
    std::string line;
    size_t i = 0;
    while (i < paragraph.size()) {
        // The next unit: a word with the spaces after it.
        size_t end = i;
        while (end < paragraph.size() && paragraph[end] != ' ')
            end += utf8Length(static_cast<unsigned char>(paragraph[end]));
        while (end < paragraph.size() && paragraph[end] == ' ') ++end;
        // A sequence cut off at the end of the text can carry the walk past it.
        end = std::min(end, paragraph.size());
        std::string unit = paragraph.substr(i, end - i);
        std::string trial = line + unit;
        // Spaces at the end do not count towards the width. If there is nothing but spaces, npos +
        // 1 wraps to 0 and the trimmed text is empty.
        std::string trimmed = trial.substr(0, trial.find_last_not_of(' ') + 1);
        if (textWidth(font, trimmed) <= maxWidth) {
            line = trial;
            i = end;
            continue;
        }
        // The unit does not fit behind the words already there: close the line but leave `i`
        // alone, so the same unit is tried again on an empty line. With a limit of 100, a line of
        // 60 and a word of 50 end up on two lines.
        if (!line.empty()) {
            out.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            line.clear();
            continue;
        }
        // The word alone is too wide: take letters while they fit (at least one).
        size_t j = i;
        std::string part;
        while (j < end) {
            size_t len = std::min(utf8Length(static_cast<unsigned char>(paragraph[j])), paragraph.size() - j);
            std::string next = part + paragraph.substr(j, len);
            // The first letter is taken even if it is wider than the line; otherwise `i` would not
            // move and the loop would not end.
            if (!part.empty() && textWidth(font, next) > maxWidth) break;
            part = next;
            j += len;
        }
        out.push_back(part);
        // The rest of the word is the next unit, so its tail can share a line with the words that
        // follow.
        i = j;
        while (i < paragraph.size() && paragraph[i] == ' ') ++i;
    }
    if (!line.empty()) out.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
}

// Straight-alpha "over" of `src` onto `dst` at (x, y); both RGBA32. Plain SDL blits would darken the soft
// edges of glyphs laid on a transparent canvas.
void compositeOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    // A converted copy belongs to this function and is freed at the end; the caller's own surface
    // is not.
    SDL_Surface* s =
        src->format->format == SDL_PIXELFORMAT_RGBA32 ? src : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    for (int sy = 0; sy < s->h; ++sy) {
        const int dy = y + sy;
        // Rows and columns outside the canvas are skipped, so text larger than its box is cropped
        // rather than written out of bounds.
        if (dy < 0 || dy >= dst->h) continue;
        const auto* srow = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->pitch) * sy;
        auto* drow = static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(dst->pitch) * dy;
        for (int sx = 0; sx < s->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const uint8_t* sp = srow + sx * 4;
            uint8_t* dp = drow + dx * 4;
            // White at alpha 128 over an empty pixel stays 255 with alpha 128, as the division by
            // outA undoes the weighting. Over opaque black it gives 128 with alpha 255.
            const float sa = sp[3] / 255.0f, da = dp[3] / 255.0f;
            const float outA = sa + da * (1 - sa);
            // Both pixels are fully transparent: nothing to mix, and the division would be by
            // zero.
            if (outA <= 0) continue;
            for (int c = 0; c < 3; ++c)
                dp[c] = static_cast<uint8_t>(std::lround((sp[c] * sa + dp[c] * da * (1 - sa)) / outA));
            dp[3] = static_cast<uint8_t>(std::lround(outA * 255));
        }
    }
    if (s != src) SDL_FreeSurface(s);
}

SDL_Surface* renderLine(TTF_Font* font, const std::string& text, const Color4B& color) {
    // A blank line yields no surface; render() still leaves its row free.
    if (text.empty()) return nullptr;
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
}

constexpr int kMaxCanvas = 4096;

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->init();
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->_text = text;
    label->_fontFile = fontFile;
    label->_fontSize = fontSize;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->autorelease();
    return label;
}

Label::~Label() {
    safeRelease(_texture);
}

void Label::setString(const std::string& text) {
    // Setting an equal value, here and in the similar setters, costs no new rasterising.
    if (text == _text) return;
    _text = text;
    markDirty();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == _fontFile) return;
    _fontFile = fontFile;
    markDirty();
}

void Label::setFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    markDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) return;
    _textColor = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int width) {
    // Width 0 means no outline, and a negative width is treated the same.
    width = std::max(0, width);
    if (width == _outlineWidth && color == _outlineColor) return;
    _outlineColor = color;
    _outlineWidth = width;
    markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
    markDirty();
}

void Label::disableEffect() {
    _shadow = false;
    _outlineWidth = 0;
    markDirty();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (h == _hAlignment) return;
    _hAlignment = h;
    markDirty();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    if (v == _vAlignment) return;
    _vAlignment = v;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    if (width == _dimensions.width && height == _dimensions.height) return;
    // A side of 0 is a free side: its size follows the text, and a free width also turns wrapping
    // off.
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    markDirty();
}

void Label::setLineSpacing(float spacing) {
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    markDirty();
}

const std::vector<std::string>& Label::getLines() const {
    if (_dirty) render();
    return _lines;
}

Texture2D* Label::getTexture() const {
    if (_dirty) render();
    return _texture;
}

const Size& Label::getContentSize() const {
    // The size depends on the laid-out text, so asking for it may rasterise the label.
    if (_dirty) render();
    return _contentSize;
}

namespace {

// The view's pixels per point, to the nearest half from 1 to 4: text drawn larger than it was laid out is
// rasterised that much larger, so it stays sharp in a large window or on a high-DPI screen, while a window
// being resized cannot make fonts of ever new sizes.
float textScale() {
    GLView* view = Director::getInstance()->getOpenGLView();
    const float pixels = view ? view->getPixelsPerPoint() : 1;
    // Up to 1.25 text is drawn at its own size; 1.3 becomes 1.5, 2.2 becomes 2, and 5 is held at
    // 4.
    if (!(pixels > 1.25f)) return 1;
    return std::min(4.0f, std::round(pixels * 2) / 2);
}

} // namespace

void Label::render() const {
    // Cleared before the work so that the early returns count as done too: a missing font is not
    // tried again at every draw, only once the label is dirty or the scale has changed.
    _dirty = false;
    ++_renderCount;
    safeRelease(_texture);
    _lines.clear();
    _renderedScale = textScale();
    auto* self = const_cast<Label*>(this);
    const int pixelSize = std::clamp(static_cast<int>(std::lround(_fontSize)), 1, 1000);
    TTF_Font* font = openFont(_fontFile, pixelSize);
    if (!font) {
        // Without a font nothing can be measured, so the label takes the box it was asked to fill.
        self->Node::setContentSize(_dimensions);
        return;
    }

    // Laid out in points: lines, widths and the box do not change with the scale the text is drawn at.
    const int outline = _outlineWidth;
    const int shadowX = _shadow ? static_cast<int>(std::lround(_shadowOffset.width)) : 0;
    const int shadowY = _shadow ? static_cast<int>(std::lround(_shadowOffset.height)) : 0;
    // Room for the outline on both sides and for the shadow on one: an outline of 2 and a shadow
    // of (3, -3) take 7 each way.
    const int decorationW = 2 * outline + std::abs(shadowX);
    const int decorationH = 2 * outline + std::abs(shadowY);
    // A box 100 wide with 7 of decoration wraps at 93. The minimum of 1 keeps a very narrow box
    // from reaching 0, which would turn wrapping off.
    const int wrapWidth = _dimensions.width > 0 ? std::max(1, static_cast<int>(_dimensions.width) - decorationW) : 0;

    size_t start = 0;
    while (true) {
        // Each newline starts a paragraph, so "a\n" gives two lines and an empty text gives one.
        size_t nl = _text.find('\n', start);
        wrapParagraph(font, _text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), wrapWidth,
                      _lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    // At least 1, so that a strongly negative spacing cannot stack the lines upwards.
    const int lineSkip = std::max(1, TTF_FontLineSkip(font) + static_cast<int>(std::lround(_lineSpacing)));
    int blockW = 0;
    for (const auto& line : _lines) blockW = std::max(blockW, textWidth(font, line));
    const int blockH = lineSkip * static_cast<int>(_lines.size());
    // A given side wins over the text; a free one is the widest line plus its decoration, 80 + 7 =
    // 87 for example.
    const int canvasW = std::clamp(
        _dimensions.width > 0 ? static_cast<int>(std::ceil(_dimensions.width)) : blockW + decorationW, 0, kMaxCanvas);
    const int canvasH = std::clamp(
        _dimensions.height > 0 ? static_cast<int>(std::ceil(_dimensions.height)) : blockH + decorationH, 0, kMaxCanvas);
    self->Node::setContentSize(Size(static_cast<float>(canvasW), static_cast<float>(canvasH)));
    _canvasSize = Size(static_cast<float>(canvasW), static_cast<float>(canvasH));
    // The size is set before leaving, so a label with empty text and a free height still has the
    // height of one line.
    if (canvasW == 0 || canvasH == 0 || _text.empty()) return;

    // Drawn at the scale: the same layout with every measure scaled, glyphs from the font of the scaled size.
    const float k = _renderedScale;
    // Each measure is rounded by itself: at 1.5 an outline of 1 becomes 2 and a font of 13 becomes
    // 20.
    auto scaled = [k](int points) { return static_cast<int>(std::lround(points * k)); };
    TTF_Font* ink = k == 1 ? font : openFont(_fontFile, std::clamp(scaled(pixelSize), 1, 4000));
    // Falls back to the layout font: smaller glyphs in the scaled box are better than no text.
    if (!ink) ink = font;
    const int inkOutline = scaled(outline), inkShadowX = scaled(shadowX), inkShadowY = scaled(shadowY);
    const int inkDecorationW = 2 * inkOutline + std::abs(inkShadowX);
    const int inkDecorationH = 2 * inkOutline + std::abs(inkShadowY);
    const int inkLineSkip = std::max(1, TTF_FontLineSkip(ink) + static_cast<int>(std::lround(_lineSpacing * k)));
    // The limit applies to pixels as well: 3000 points at scale 2 give 4096, not 6000, and draw()
    // stretches the texture over the full size.
    const int inkW = std::clamp(scaled(canvasW), 1, kMaxCanvas), inkH = std::clamp(scaled(canvasH), 1, kMaxCanvas);
    std::vector<int> widths;
    // Measured again, because a font's widths at the larger size need not be exact multiples of
    // the smaller ones.
    for (const auto& line : _lines) widths.push_back(textWidth(ink, line));
    const int inkBlockH = inkLineSkip * static_cast<int>(_lines.size());

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, inkW, inkH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return;
    SDL_FillRect(canvas, nullptr, 0);

    // Canvas rows run down; a shadow offset's positive y is up.
    const int innerW = inkW - inkDecorationW, innerH = inkH - inkDecorationH;
    // The shadow's room goes on the side it falls to: an offset of (-3, 3) moves the text 3 right
    // and 3 down, while (3, -3) leaves it in place.
    const int shadowLeft = inkShadowX < 0 ? -inkShadowX : 0, shadowTop = inkShadowY > 0 ? inkShadowY : 0;
    int top = inkOutline + shadowTop;
    // An inner height of 60 with 40 of text starts 10 lower. Text taller than the box gives a
    // negative shift and is cropped at both ends.
    if (_vAlignment == TextVAlignment::CENTER) top += (innerH - inkBlockH) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) top += innerH - inkBlockH;

    // Back to front for every line: shadow, outline, glyphs.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0 && !_shadow) continue;
        if (pass == 1 && inkOutline == 0) continue;
        for (size_t i = 0; i < _lines.size(); ++i) {
            int x = inkOutline + shadowLeft;
            if (_hAlignment == TextHAlignment::CENTER) x += (innerW - widths[i]) / 2;
            if (_hAlignment == TextHAlignment::RIGHT) x += innerW - widths[i];
            int y = top + inkLineSkip * static_cast<int>(i);
            SDL_Surface* piece = nullptr;
            if (pass == 2) {
                piece = renderLine(ink, _lines[i], _textColor);
            } else {
                TTF_SetFontOutline(ink, inkOutline);
                piece = renderLine(ink, _lines[i], pass == 0 ? _shadowColor : _outlineColor);
                // The font is shared through the cache: left set, the outline would widen later
                // measurements and the glyph pass.
                TTF_SetFontOutline(ink, 0);
                // An outlined image is larger by the outline on every side, so it is moved back by
                // that much to sit centred behind the glyphs.
                x -= inkOutline;
                y -= inkOutline;
                if (pass == 0) {
                    x += inkShadowX;
                    y -= inkShadowY;
                }
            }
            if (!piece) continue;
            compositeOver(canvas, piece, x, y);
            SDL_FreeSurface(piece);
        }
    }
    _texture = Texture2D::createWithSurface(canvas, "label:" + _text.substr(0, 32));
    // Held by the label until the next render() or its destructor releases it.
    if (_texture) _texture->retain();
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    // A view that changed its pixels per point needs new glyphs even if the text did not change.
    if (_dirty || _renderedScale != textScale()) render();
    if (!_texture) return;
    const Size pixels(static_cast<float>(_texture->getPixelsWide()), static_cast<float>(_texture->getPixelsHigh()));
    // The texture is in pixels and the size in points: at scale 2, 174 by 40 pixels are drawn over
    // 87 by 20 points.
    renderer.drawTexture(state.toWorld, _canvasSize, _texture, Rect(Vec2(), pixels),
                         Color4B(state.color, state.opacity), false, false);
}

} // namespace engine
