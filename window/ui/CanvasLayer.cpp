/*
 * Draws the 2D canvas each frame. draw() lays the elements out, reads the focus and pointer state,
 * then paints element by element through one shared batch; drawElement picks the painters by the
 * components an object carries and passes on the tint of its button state. Open lists, the focus
 * frame and the speech bubble follow, because what is queued later covers what came before. The
 * painters must run between batch_.begin and batch_.end, and the minimap also flushes in between
 * because it changes GL state.
 */
#include "window/ui/CanvasLayer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/NavigationHUD.h"
#include "platform/services/SpeechBubble.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "window/GameWindow.h"
#include "window/input/KeyPadInput.h"
#include "window/input/PointerInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ls::window {
namespace {

const Registrar<OverlayLayer> kCanvasLayer("canvas", LayerOrder::kCanvas,
                                           [](GameWindow& w) { return std::make_unique<CanvasLayer>(w); });

constexpr float kPi = 3.14159265f;
const Color kFocus{1.0f, 0.82f, 0.2f, 1};
const Color kListBack{0.12f, 0.14f, 0.2f, 0.96f};
const Color kListPick{0.25f, 0.45f, 0.85f, 1};

// Frames drawn in nine slices so their rounded corners keep their shape at any size: the border
// of each picture in its own pixels (the generator's corner radius and rim).
struct SlicedSprite {
  const char* path;
  float border;
};
constexpr SlicedSprite kSliced[] = {{"Images/ui_button", 28}, {"Images/ui_panel", 36}, {"Images/ui_bar", 16}};

// The whole path must match. A picture that is not listed gives 0, which the callers take to mean
// one plain stretched quad.
float sliceBorder(const std::string& path) {
  for (const SlicedSprite& s : kSliced)
    if (path == s.path) return s.border;
  return 0;
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Rect2D toRect(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

TextStyle styleOf(FontStyle s) {
  switch (s) {
    case FontStyle::Bold: return TextStyle::Bold;
    case FontStyle::Italic: return TextStyle::Italic;
    case FontStyle::BoldAndItalic: return TextStyle::BoldItalic;
    case FontStyle::Normal: break;
  }
  return TextStyle::Normal;
}

// Column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom) of an alignment.
std::pair<int, int> cellOf(TextAnchor a) {
  // Relies on TextAnchor being numbered row by row, three to a row: value 5 gives column 2, row 1,
  // the middle right.
  int i = static_cast<int>(a);
  return {i % 3, i / 3};
}

}  // namespace

CanvasLayer::CanvasLayer(GameWindow& window)
    : window_(window), batch_(window.batch2d()), textures_(window.textures()), text_(window.engine().log()) {}

// The first match wins, so the order matters: drawElement calls a button held only while it is
// hovered too, and testing hover first would hide the held tint.
Color CanvasLayer::buttonTint(bool usable, bool hovered, bool held, bool focused) {
  if (!usable) return {0.78f, 0.78f, 0.78f, 0.5f};
  if (held) return {0.78f, 0.78f, 0.78f, 1};
  if (hovered || focused) return {0.93f, 0.93f, 0.93f, 1};
  return {1, 1, 1, 1};
}

void CanvasLayer::quad(const PixelRect& r, const std::string& sprite, Color c) {
  const GlTexture& t = sprite.empty() ? textures_.white() : textures_.get(sprite);
  // The size test also protects sliced(), which divides by the texture's width and height.
  if (float b = sliceBorder(sprite); b > 0 && t.width > 0 && t.height > 0)
    sliced(r, t, b, c);
  else
    batch_.quad(toRect(r), t.id, {0, 0, 1, 1}, c);
}

void CanvasLayer::sliced(const PixelRect& r, const GlTexture& tex, float border, Color c) {
  // The border on the screen is the picture's, but never more than half the rectangle.
  float bx = std::min(border, r.w / 2), by = std::min(border, r.h / 2);
  // One border for both axes keeps the corners square: a border of 28 on a 100 by 40 rectangle
  // becomes min(28, 20) = 20 all round.
  float b = std::min(bx, by);
  // The texture side keeps the full border even when the screen side was reduced, so a small frame
  // gets a shrunken corner, not a cropped one.
  float u = border / static_cast<float>(tex.width), v = border / static_cast<float>(tex.height);
  const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
  const float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
  const float us[4] = {0, u, 1 - u, 1};
  const float vs[4] = {0, v, 1 - v, 1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
      // When the border takes up half the height or width, the middle slices are empty and are
      // skipped.
      if (w <= 0 || h <= 0) continue;
      batch_.quad({xs[i], ys[j], w, h}, tex.id, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c);
    }
}

// The bars lie outside the rectangle, t pixels thick. The top and bottom ones take in the corners
// and the side ones stop short of them, so a translucent colour is not blended twice there.
void CanvasLayer::drawFrame(const PixelRect& r, float t, Color c) {
  GLuint white = textures_.white().id;
  batch_.quad({r.x - t, r.y - t, r.w + 2 * t, t}, white, {0, 0, 1, 1}, c);
  batch_.quad({r.x - t, r.y + r.h, r.w + 2 * t, t}, white, {0, 0, 1, 1}, c);
  batch_.quad({r.x - t, r.y, t, r.h}, white, {0, 0, 1, 1}, c);
  batch_.quad({r.x + r.w, r.y, t, r.h}, white, {0, 0, 1, 1}, c);
}

void CanvasLayer::draw(const FrameContext& frame) {
  // Looked up again on each draw until it is found; the uses below allow for it still being null.
  if (!pointer_) pointer_ = window_.find<PointerInput>();
  layout_.build(frame.engine, frame.width, frame.height);
  EventSystem* events = EventSystem::current(frame.engine);
  focused_ = events ? events->currentSelected() : nullptr;
  auto* pad = window_.find<KeyPadInput>();
  focusShown_ = pad && pad->focusVisible();

  batch_.begin(frame.width, frame.height);
  for (const LaidOutElement& e : layout_.elements()) drawElement(e);
  // What opens over a canvas is drawn over all of them: the open list, then the focus frame.
  if (Dropdown* d = pointer_ ? pointer_->openList() : nullptr)
    if (const LaidOutElement* e = layout_.find(d->gameObject())) drawOpenList(*e);
  // Lists that are expanded without being the pointer's open one are drawn here. The pointer's own
  // is left out, since a second pass would blend its translucent rows twice.
  for (const LaidOutElement& e : layout_.elements())
    if (auto* d = e.object->getComponent<Dropdown>(); d && d->isExpanded() && (!pointer_ || pointer_->openList() != d))
      drawOpenList(e);
  if (focusShown_ && focused_)
    if (const LaidOutElement* e = layout_.find(*focused_)) drawFrame(e->rect, 4, kFocus);
  drawSpeechBubble(frame);
  batch_.end();
  // The queued quads refer to text pictures by texture id, so the text renderer is told that the
  // frame is over only after the batch has ended.
  text_.endFrame();
}

// An object may carry several of these components, and they are painted back to front: its image
// first, its text and the dropdown arrow on top.
void CanvasLayer::drawElement(const LaidOutElement& e) {
  if (e.depth == 0) return;  // the canvas itself draws nothing
  GameObject& o = *e.object;
  Color tint{1, 1, 1, 1};
  float textAlpha = 1;
  if (auto* b = o.getComponent<Button>(); b && b->enabled()) {
    bool usable = b->canBePressed();
    bool hovered = pointer_ && pointer_->hovered() == &o;
    // Sliding off a button while still holding it drops the held tint.
    bool held = pointer_ && pointer_->held() == &o && hovered;
    tint = buttonTint(usable, hovered, held, focused_ == &o);
    if (!usable) textAlpha = 0.6f;
  }
  if (auto* im = o.getComponent<Image>(); im && im->enabled()) drawImage(e, *im, tint);
  if (auto* hud = o.getComponent<NavigationHUD>(); hud && hud->enabled()) drawMinimap(e, *hud);
  // A slider whose scene gives it no pictures of its own gets the track, fill and knob drawn here.
  if (auto* s = o.getComponent<Slider>(); s && s->enabled() && !o.getComponentInChildren<Image>(true)) drawSlider(e);
  if (auto* j = o.getComponent<Joystick>(); j && j->enabled()) drawJoystick(e);
  if (auto* t = o.getComponent<Text>(); t && t->enabled()) drawText(e, *t, textAlpha);
  if (auto* d = o.getComponent<Dropdown>(); d && d->enabled()) drawDropdownArrow(e);
}

void CanvasLayer::drawImage(const LaidOutElement& e, const Image& image, Color tint) {
  Color c = mul(mul(image.color, image.materialColor()), tint);
  if (c.a <= 0) return;
  // Without a sprite the white texture stands in, so the image becomes a plain rectangle of its
  // colour.
  const GlTexture& tex = image.sprite ? textures_.get(image.sprite->path) : textures_.white();
  const PixelRect& r = e.rect;
  float f = image.fillAmount();
  switch (image.fillMethod) {
    case FillMethod::None:
      if (float b = image.sprite ? sliceBorder(image.sprite->path) : 0; b > 0 && tex.width > 0 && tex.height > 0)
        sliced(r, tex, b, c);
      else
        batch_.quad(toRect(r), tex.id, {0, 0, 1, 1}, c);
      return;
    // The texture is cut by the same fraction as the rectangle, so the picture is uncovered, not
    // squeezed: f = 0.25 on a 200-pixel bar shows the left quarter in 50 pixels.
    case FillMethod::Horizontal: batch_.quad({r.x, r.y, r.w * f, r.h}, tex.id, {0, 0, f, 1}, c); return;
    case FillMethod::Vertical:
      // Fills from the bottom up: at f = 0.25 and a height of 100, the quad starts 75 pixels down
      // and shows the picture's lowest quarter.
      batch_.quad({r.x, r.y + r.h * (1 - f), r.w, r.h * f}, tex.id, {0, 1 - f, 1, f}, c);
      return;
    case FillMethod::Radial360: break;
  }
  if (f <= 0) return;
  // A clock hand sweeping clockwise from twelve: a fan of triangles to the rectangle's edge.
  Vec2 mid = r.centre();
  auto edgePoint = [&](float angle) {
    float dx = std::sin(angle), dy = -std::cos(angle);
    // Distance along the ray to whichever side it meets first. On a 100 by 60 rectangle at 45
    // degrees that is min(50 / 0.707, 30 / 0.707) = 42.4, a point on the top edge. A direction
    // almost parallel to a side gets 1e9 for it, which avoids dividing by zero and loses the min.
    float t = std::min(std::abs(dx) > 1e-6f ? r.w / 2 / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? r.h / 2 / std::abs(dy) : 1e9f);
    return Vec2{mid.x + dx * t, mid.y + dy * t};
  };
  auto vertex = [&](Vec2 p) {
    return Vertex2D{p.x, p.y, (p.x - r.x) / r.w, (p.y - r.y) / r.h, c.r, c.g, c.b, c.a};
  };
  std::vector<Vertex2D> v;
  // A full turn has 64 slices and a part of one its share, but at least 4: f = 0.5 gives 32 slices
  // of about 5.6 degrees.
  int steps = std::max(4, static_cast<int>(std::ceil(64 * f)));
  float end = 2 * kPi * f;
  for (int i = 0; i < steps; ++i) {
    float a0 = end * static_cast<float>(i) / static_cast<float>(steps);
    float a1 = end * static_cast<float>(i + 1) / static_cast<float>(steps);
    v.push_back(vertex(mid));
    v.push_back(vertex(edgePoint(a0)));
    v.push_back(vertex(edgePoint(a1)));
  }
  batch_.triangles(v, tex.id);
}

void CanvasLayer::drawText(const LaidOutElement& e, const Text& text, float alpha) {
  if (text.text.empty() || text.color.a <= 0) return;
  const PixelRect& r = e.rect;
  // The font is rendered at its size on the screen, not stretched afterwards: size 20 at scale 1.5
  // asks for 30 pixels.
  int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * e.scale.y)));
  auto [col, row] = cellOf(text.alignment);
  LineAlign align = col == 0 ? LineAlign::Left : col == 1 ? LineAlign::Centre : LineAlign::Right;
  // A width of 0 asks for no wrapping.
  int wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1, static_cast<int>(r.w)) : 0;
  // Still used after the loop below has asked for smaller pictures, so a reference from text_ has
  // to survive later calls to picture().
  const GlTexture* picture = &text_.picture(text.text, px, styleOf(text.fontStyle), wrap, align);
  if (text.verticalOverflow == VerticalWrapMode::Truncate && wrap > 0 && static_cast<float>(picture->height) > r.h) {
    // Wrapped lines that would be cut at the bottom are set smaller first, down to two thirds of
    // the size, so that a long objective shows whole in its caption; past that they are cut.
    for (int smaller = px - std::max(1, px / 12); smaller >= std::max(1, px * 2 / 3); smaller -= std::max(1, px / 12)) {
      // At 30 pixels the step is 30 / 12 = 2, so the sizes tried are 28, 26, 24, 22 and 20. If
      // none fits, the full-size picture stays and is cut below.
      const GlTexture& fits = text_.picture(text.text, smaller, styleOf(text.fontStyle), wrap, align);
      if (fits.id != 0 && static_cast<float>(fits.height) <= r.h) {
        picture = &fits;
        // px must follow the chosen picture, because the cut below asks for the line height at
        // this size.
        px = smaller;
        break;
      }
    }
  }
  const GlTexture& t = *picture;
  if (t.id == 0) return;
  float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
  float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - w) / 2 : r.x + r.w - w;
  float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - h) / 2 : r.y + r.h - h;
  Rect2D uv{0, 0, 1, 1};
  if (text.verticalOverflow == VerticalWrapMode::Truncate && h > r.h) {
    // Lines past the rectangle's bottom are cut off whole, as the text's own rectangle would.
    int line = text_.lineHeight(px, styleOf(text.fontStyle));
    // Keeps whole lines only: a height of 50 with 20-pixel lines keeps floor(2.5) * 20 = 40. At
    // least one line stays, even in a rectangle shorter than that.
    float keep = std::max(static_cast<float>(line), std::floor(r.h / static_cast<float>(line)) * static_cast<float>(line));
    keep = std::min(keep, h);
    // Placed afresh for the reduced height. The texture is read from its top, so the last lines
    // are the ones lost whatever the alignment.
    y = row == 2 ? r.y + r.h - keep : row == 1 ? r.y + (r.h - keep) / 2 : r.y;
    uv.h = keep / h;
    h = keep;
  }
  Color c = text.color;
  c.a *= alpha;
  // Whole-pixel positions keep the glyphs from being blurred by texture filtering.
  batch_.quad({std::round(x), std::round(y), w, h}, t.id, uv, c);
}

void CanvasLayer::drawSlider(const LaidOutElement& e) {
  auto* s = e.object->getComponent<Slider>();
  const PixelRect& r = e.rect;
  float f = s->normalizedValue();
  float bar = std::max(6.0f, r.h * 0.35f);
  PixelRect track{r.x, r.y + (r.h - bar) / 2, r.w, bar};
  quad(track, "Images/ui_bar", {0.15f, 0.17f, 0.22f, 0.9f});
  quad({track.x, track.y, track.w * f, track.h}, "Images/ui_bar", {0.3f, 0.65f, 1, 1});
  float knob = std::max(r.h, bar * 2);
  // The knob is centred on the end of the fill, so at 0 and 1 half of it hangs over the track.
  quad({r.x + r.w * f - knob / 2, r.y + (r.h - knob) / 2, knob, knob}, "Images/ui_knob", {1, 1, 1, 1});
}

void CanvasLayer::drawJoystick(const LaidOutElement& e) {
  auto* j = e.object->getComponent<Joystick>();
  const PixelRect& r = e.rect;
  float base = std::min(r.w, r.h);
  Vec2 c = r.centre();
  float alpha = j->frozen ? 0.35f : 0.85f;
  quad({c.x - base / 2, c.y - base / 2, base, base}, "Images/ui_ring", {1, 1, 1, alpha});
  float knob = base * 0.45f;
  // Stick y points up and screen y down, hence the minus. At full deflection the knob's centre
  // sits on the ring's edge.
  Vec2 at{c.x + j->horizontal() * base / 2, c.y - j->vertical() * base / 2};
  quad({at.x - knob / 2, at.y - knob / 2, knob, knob}, "Images/ui_knob", {1, 1, 1, alpha});
}

void CanvasLayer::drawDropdownArrow(const LaidOutElement& e) {
  const PixelRect& r = e.rect;
  float s = std::min(r.h * 0.5f, 24.0f);
  // The "up" icon drawn upside down: the list opens below.
  const GlTexture& t = textures_.get("Images/icon_up");
  // The negative texture height reads the picture from bottom to top, which flips it.
  batch_.quad({r.x + r.w - s - r.h * 0.25f, r.y + (r.h - s) / 2, s, s}, t.id, {0, 1, 1, -1}, {1, 1, 1, 0.9f});
}

void CanvasLayer::drawOpenList(const LaidOutElement& e) {
  auto* d = e.object->getComponent<Dropdown>();
  int px = std::max(10, static_cast<int>(std::lround(e.rect.h * 0.45f)));
  for (int i = 0; i < static_cast<int>(d->options().size()); ++i) {
    // The row rectangles are asked of PointerInput instead of being worked out here, so drawing
    // has no second layout of the list to keep in step.
    PixelRect row = PointerInput::listEntry(e.rect, i);
    quad(row, "", i == d->value() ? kListPick : kListBack);
    const std::string& option = d->options()[static_cast<std::size_t>(i)];
    const int room = std::max(1, static_cast<int>(row.w) - 20);
    const GlTexture* t = &text_.picture(option, px, TextStyle::Normal, 0, LineAlign::Left);
    // An entry too long for its row goes on two lines in a smaller size rather than being cut.
    if (t->id != 0 && t->width > room) t = &text_.picture(option, std::max(9, px * 4 / 5), TextStyle::Normal, room, LineAlign::Left);
    if (t->id == 0) continue;
    const GlTexture& shown = *t;
    float w = std::min(static_cast<float>(shown.width), row.w - 16);
    float h = std::min(static_cast<float>(shown.height), row.h);
    // The texture is cut in proportion to w and h, so text that is still too big is cropped at the
    // right and bottom, not squeezed.
    batch_.quad({row.x + 10, std::round(row.y + (row.h - h) / 2), w, h}, shown.id,
                {0, 0, w / static_cast<float>(shown.width), h / static_cast<float>(shown.height)}, {1, 1, 1, 1});
  }
}

void CanvasLayer::drawMinimap(const LaidOutElement& e, const NavigationHUD& hud) {
  const PixelRect& r = e.rect;
  Engine& eng = window_.engine();
  quad(r, "", {0.16f, 0.3f, 0.2f, 0.92f});
  // Thirty metres from the centre to the map's edge, north up turned by the camera's heading.
  float metres = 30;
  // Pixels per metre, from the shorter side so the range fits both ways: a 240-pixel square gives
  // 120 / 30 = 4.
  float ppm = std::min(r.w, r.h) / 2 / metres;
  Vec3 centre = hud.mapCentre();
  float heading = hud.mapHeading() * kPi / 180;
  float ch = std::cos(heading), sh = std::sin(heading);
  Vec2 mid = r.centre();
  auto toMap = [&](float x, float z) {
    float dx = x - centre.x, dz = z - centre.z;
    // Turns the world so that the heading points up: at heading 90, a point 10 m along +x gets rz
    // = 10 and lands straight above the centre.
    float rx = dx * ch - dz * sh, rz = dx * sh + dz * ch;
    return Vec2{mid.x + rx * ppm, mid.y - rz * ppm};
  };
  // Whatever is already queued must be drawn before the scissor goes on, or it would be clipped to
  // the map as well.
  batch_.flush();
  glEnable(GL_SCISSOR_TEST);
  // GL counts scissor rows from the bottom of the window: with a height of 720, a map at y = 20
  // and 200 tall starts at 720 - 20 - 200 + 4 = 504. The 4-pixel inset on each side takes 8 off
  // the size, which is held at 0 because GL rejects a negative one.
  glScissor(static_cast<GLint>(r.x + 4), static_cast<GLint>(static_cast<float>(window_.height()) - r.y - r.h + 4),
            static_cast<GLsizei>(std::max(0.0f, r.w - 8)), static_cast<GLsizei>(std::max(0.0f, r.h - 8)));
  GLuint white = textures_.white().id;
  for (MeshRenderer* m : eng.findObjectsOfType<MeshRenderer>()) {
    if (!m->enabled()) continue;
    GameObject& o = m->gameObject();
    Vec3 s = o.lossyScale();
    Vec3 p = o.transformPoint(m->center);
    float hx = std::abs(m->size.x * s.x) / 2, hz = std::abs(m->size.z * s.z) / 2;
    // Compares half sizes, so the limit is a footprint of 80 by 80 metres: a 100 by 100 floor
    // gives 50 * 50 = 2500, above 1600, and is skipped.
    if (hx * hz > 40 * 40) continue;  // the ground under everything
    float yaw = o.eulerAngles().y * kPi / 180;
    float cy = std::cos(yaw), sy = std::sin(yaw);
    Vec2 corners[4];
    // The signs walk round the rectangle, so neighbouring entries are neighbouring corners.
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
      float lx = sx[i] * hx, lz = sz[i] * hz;
      // Only the yaw is applied, so a tilted object is drawn with its upright footprint.
      corners[i] = toMap(p.x + lx * cy + lz * sy, p.z - lx * sy + lz * cy);
    }
    Color c = mul(m->color, m->material ? m->material->color : Color{});
    c.a = 0.9f;
    batch_.quad(corners, white, {0, 0, 1, 1}, c);
  }
  for (MapMarker* mk : eng.findObjectsOfType<MapMarker>()) {
    Vec3 p = mk->gameObject().position();
    Vec2 at = toMap(p.x, p.z);
    quad({at.x - 7, at.y - 7, 14, 14}, "Images/ui_circle", {1, 0.85f, 0.1f, 1});
  }
  // The map's quads have to reach GL while the scissor is still on; flushed later, they would
  // spill over the edge.
  batch_.flush();
  glDisable(GL_SCISSOR_TEST);
  // The player at the centre, pointing the way the camera looks.
  quad({mid.x - 9, mid.y - 9, 18, 18}, "Images/icon_up", {0.3f, 0.8f, 1, 1});
  drawFrame(r, 2, {1, 1, 1, 0.6f});
}

void CanvasLayer::drawSpeechBubble(const FrameContext& frame) {
  auto* service = frame.engine.findService<SpeechBubbleService>();
  if (!service) return;
  auto line = service->current();
  if (!line || !line->character) return;
  Camera* cam = Camera::main(frame.engine);
  if (!cam) return;
  // Over the speaker's head, projected through the main camera; off-screen speakers get it at the
  // nearest edge so the line is still read.
  Vec3 local = cam->gameObject().inverseTransformPoint(line->character->position() + Vec3{0, 2.1f, 0});
  float W = static_cast<float>(frame.width), H = static_cast<float>(frame.height);
  // Distance in pixels at which one unit across covers one pixel. Dividing by 360 instead of 180
  // halves the field of view while turning it into radians: 60 degrees at a height of 720 gives
  // 360 / tan(30) = 624.
  float focal = H / 2 / std::tan(cam->fieldOfView * kPi / 360);
  Vec2 at{W / 2, H * 0.25f};
  // A speaker behind the camera or almost level with it keeps the default spot, a quarter of the
  // way down; dividing by such a z would mirror the point or throw it far off.
  if (local.z > 0.1f) at = {W / 2 + local.x / local.z * focal, H / 2 - local.y / local.z * focal};
  int px = std::max(14, static_cast<int>(H / 32));
  const GlTexture& t = text_.picture(line->text, px, TextStyle::Normal, static_cast<int>(W * 0.35f), LineAlign::Centre);
  if (t.id == 0) return;
  float w = static_cast<float>(t.width) + 28, h = static_cast<float>(t.height) + 20;
  // The bubble sits above the point and 8 pixels inside the window. The 22 at the bottom leaves
  // room for the tail, which reaches 12 pixels below the box.
  float x = std::clamp(at.x - w / 2, 8.0f, W - w - 8), y = std::clamp(at.y - h - 14, 8.0f, H - h - 22);
  quad({x, y, w, h}, "Images/ui_panel", {1, 1, 1, 0.95f});
  // The tail points down at the speaker.
  float tx = std::clamp(at.x, x + 16, x + w - 16);
  Vertex2D tail[3] = {{tx - 10, y + h - 2, 0.5f, 0.5f, 1, 1, 1, 0.95f}, {tx + 10, y + h - 2, 0.5f, 0.5f, 1, 1, 1, 0.95f},
                      {tx, y + h + 12, 0.5f, 0.5f, 1, 1, 1, 0.95f}};
  batch_.triangles(tail, textures_.white().id);
  batch_.quad({x + 14, y + 10, static_cast<float>(t.width), static_cast<float>(t.height)}, t.id, {0, 0, 1, 1},
              {0.1f, 0.1f, 0.12f, 1});
}

}  // namespace ls::window
