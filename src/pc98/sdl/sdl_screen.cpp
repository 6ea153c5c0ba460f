// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/sdl/sdl_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pc98/say.h"

namespace pc98::sdl {

namespace {

constexpr FrameRect WHOLE{0, 0, SCREEN_W, SCREEN_H};
constexpr int RGB_PITCH = SCREEN_W * 3;

// ceil(v * n / size): the first output pixel whose frame pixel is v or later.
int edge(int v, int n, int size) { return (v * n + size - 1) / size; }

}  // namespace

SDL_Rect fit_frame(int w, int h) {
  int s = std::min(w / SCREEN_W, h / SCREEN_H);
  if (s >= 1) return {(w - SCREEN_W * s) / 2, (h - SCREEN_H * s) / 2, SCREEN_W * s, SCREEN_H * s};
  if (w * SCREEN_H <= h * SCREEN_W) {
    int fh = w * SCREEN_H / SCREEN_W;
    return {0, (h - fh) / 2, w, fh};
  }
  int fw = h * SCREEN_W / SCREEN_H;
  return {(w - fw) / 2, 0, fw, h};
}

SDL_Rect output_rect(const SDL_Rect& dst, const FrameRect& rect) {
  int x0 = edge(rect.x, dst.w, SCREEN_W), x1 = edge(rect.x + rect.w, dst.w, SCREEN_W);
  int y0 = edge(rect.y, dst.h, SCREEN_H), y1 = edge(rect.y + rect.h, dst.h, SCREEN_H);
  return {dst.x + x0, dst.y + y0, x1 - x0, y1 - y0};
}

void scale_rect(const uint8_t* src, int src_pitch, uint8_t* out, int out_pitch, int bpp,
                const SDL_Rect& dst, const FrameRect& rect) {
  const SDL_Rect o = output_rect(dst, rect);
  if (o.w <= 0 || o.h <= 0) return;
  static std::vector<int> from;  // the frame column of each output column
  from.resize(static_cast<size_t>(o.w));
  for (int i = 0; i < o.w; ++i)
    from[static_cast<size_t>(i)] = (o.x - dst.x + i) * SCREEN_W / dst.w * bpp;
  const size_t row_bytes = static_cast<size_t>(o.w) * static_cast<size_t>(bpp);
  int last_sy = -1;
  for (int y = o.y; y < o.y + o.h; ++y) {
    uint8_t* row = out + static_cast<ptrdiff_t>(y) * out_pitch + static_cast<ptrdiff_t>(o.x) * bpp;
    const int sy = (y - dst.y) * SCREEN_H / dst.h;
    if (sy == last_sy) {  // the row above shows the same frame row
      std::memcpy(row, row - out_pitch, row_bytes);
      continue;
    }
    last_sy = sy;
    const uint8_t* from_row = src + static_cast<ptrdiff_t>(sy) * src_pitch;
    if (bpp == 4) {
      auto* px = reinterpret_cast<uint32_t*>(row);
      for (int i = 0; i < o.w; ++i) std::memcpy(px + i, from_row + from[static_cast<size_t>(i)], 4);
    } else {
      for (int i = 0; i < o.w; ++i)
        std::memcpy(row + static_cast<ptrdiff_t>(i) * bpp, from_row + from[static_cast<size_t>(i)],
                    static_cast<size_t>(bpp));
    }
  }
}

Screen::~Screen() { close(); }

bool Screen::open(SDL_Window* window, bool gpu) {
  close();
  window_ = window;
  if (gpu) {
    if (open_renderer()) return true;
    tell(say("no accelerated renderer (%s); drawing in the window surface", SDL_GetError()));
  }
  // A video driver without a window surface of its own still has the renderer.
  if (open_surface() || (!gpu && open_renderer())) return true;
  tell(say("cannot draw in the window: %s", SDL_GetError()));
  close();
  return false;
}

bool Screen::open_surface() {
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out) return false;
  image_ = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, out->format->BitsPerPixel,
                                          out->format->format);
  return image_ != nullptr;
}

bool Screen::open_renderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 SCREEN_W, SCREEN_H);
  if (texture_)
    image_ = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, 24, SDL_PIXELFORMAT_RGB24);
  if (image_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  return false;
}

void Screen::close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (image_) SDL_FreeSurface(image_);
  texture_ = nullptr;
  renderer_ = nullptr;
  image_ = nullptr;
  window_ = nullptr;
  have_frame_ = false;
  out_w_ = out_h_ = 0;
}

void Screen::convert(const uint8_t* rgb, const FrameRect& rect) {
  const int bpp = image_->format->BytesPerPixel;
  SDL_ConvertPixels(
      rect.w, rect.h, SDL_PIXELFORMAT_RGB24,
      rgb + (static_cast<size_t>(rect.y) * SCREEN_W + static_cast<size_t>(rect.x)) * 3, RGB_PITCH,
      image_->format->format,
      static_cast<uint8_t*>(image_->pixels) + static_cast<ptrdiff_t>(rect.y) * image_->pitch +
          static_cast<ptrdiff_t>(rect.x) * bpp,
      image_->pitch);
}

void Screen::update(const uint8_t* rgb, std::span<const FrameRect> changed) {
  if (!image_) return;
  if (renderer_) {
    const int bpp = image_->format->BytesPerPixel;
    for (const FrameRect& r : changed) {
      convert(rgb, r);
      SDL_Rect sr{r.x, r.y, r.w, r.h};
      SDL_UpdateTexture(texture_, &sr,
                        static_cast<uint8_t*>(image_->pixels) +
                            static_cast<ptrdiff_t>(r.y) * image_->pitch +
                            static_cast<ptrdiff_t>(r.x) * bpp,
                        image_->pitch);
    }
    have_frame_ = true;
    render();
    return;
  }
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out) return;
  bool whole = !have_frame_;
  if (out->format->format !=
      image_->format->format) {  // the window moved to another kind of screen
    SDL_FreeSurface(image_);
    image_ = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, out->format->BitsPerPixel,
                                            out->format->format);
    if (!image_) return;
    whole = true;
  }
  if (whole) {
    convert(rgb, WHOLE);
  } else {
    for (const FrameRect& r : changed) convert(rgb, r);
  }
  have_frame_ = true;
  if (whole || out->w != out_w_ || out->h != out_h_) {
    redraw_surface(out);
    return;
  }
  std::vector<SDL_Rect> rects;
  rects.reserve(changed.size());
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  for (const FrameRect& r : changed) {
    scale_rect(static_cast<const uint8_t*>(image_->pixels), image_->pitch,
               static_cast<uint8_t*>(out->pixels), out->pitch, out->format->BytesPerPixel, dst_, r);
    SDL_Rect o = output_rect(dst_, r);
    if (o.w > 0 && o.h > 0) rects.push_back(o);
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void Screen::redraw() {
  if (!window_) return;
  if (renderer_) {
    // A renderer may have lost its textures: fill the frame's again.
    if (have_frame_) SDL_UpdateTexture(texture_, nullptr, image_->pixels, image_->pitch);
    render();
    return;
  }
  if (SDL_Surface* out = SDL_GetWindowSurface(window_)) redraw_surface(out);
}

void Screen::redraw_surface(SDL_Surface* out) {
  out_w_ = out->w;
  out_h_ = out->h;
  dst_ = fit_frame(out->w, out->h);
  int ww = 0;
  SDL_GetWindowSize(window_, &ww, nullptr);
  if (dst_.w > 0 && out->w > 0 && ww > 0) set_units(ww, out->w);
  SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
  if (have_frame_) {
    if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
    scale_rect(static_cast<const uint8_t*>(image_->pixels), image_->pitch,
               static_cast<uint8_t*>(out->pixels), out->pitch, out->format->BytesPerPixel, dst_,
               WHOLE);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  }
  SDL_UpdateWindowSurface(window_);
}

void Screen::render() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  dst_ = fit_frame(ow, oh);
  int ww = 0;
  SDL_GetWindowSize(window_, &ww, nullptr);
  if (dst_.w > 0 && ow > 0 && ww > 0) set_units(ww, ow);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (have_frame_) SDL_RenderCopy(renderer_, texture_, nullptr, &dst_);
  SDL_RenderPresent(renderer_);
}

void Screen::set_units(int window_w, int out_w) {
  const double per_out = static_cast<double>(window_w) / out_w;
  unit_ = static_cast<double>(dst_.w) / SCREEN_W * per_out;
  origin_x_ = dst_.x * per_out;
  origin_y_ = dst_.y * per_out;
}

bool Screen::frame_point(int wx, int wy, int& x, int& y) const {
  if (unit_ <= 0) return false;
  x = static_cast<int>(std::floor((wx - origin_x_) / unit_));
  y = static_cast<int>(std::floor((wy - origin_y_) / unit_));
  return x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H;
}

}  // namespace pc98::sdl
