// SPDX-License-Identifier: GPL-2.0-or-later
// The picture in the SDL window: the 640 x 400 frame scaled by whole numbers (nearest
// neighbour, black around it), drawn into the window surface and updated where it changed,
// or through SDL's accelerated renderer when asked for.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

#include "pc98/host.h"

namespace pc98::sdl {

// Where the frame goes in an output of w x h pixels: scaled by the largest whole number that
// fits, centred; in an output smaller than the frame, as large as fits keeping its shape.
SDL_Rect fit_frame(int w, int h);
// The output pixels that show the frame pixels of rect when the frame is placed at dst.
SDL_Rect output_rect(const SDL_Rect& dst, const FrameRect& rect);
// Copies the frame pixels of rect from src (the frame, bpp bytes a pixel) to out, scaled by
// nearest neighbour as the frame placed at dst; out is the whole output.
void scale_rect(const uint8_t* src, int src_pitch, uint8_t* out, int out_pitch, int bpp,
                const SDL_Rect& dst, const FrameRect& rect);

class Screen {
 public:
  Screen() = default;
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // gpu: SDL's accelerated renderer instead of the window surface. false with a message when
  // neither can draw.
  bool open(SDL_Window* window, bool gpu);
  void close();
  // The frame as it now is and the rectangles of it that changed.
  void update(const uint8_t* rgb, std::span<const FrameRect> changed);
  // Draws the whole window again (shown again, resized, a renderer that lost its textures).
  void redraw();
  // Window units per frame pixel, as the mouse moves.
  double unit() const { return unit_; }
  // The frame pixel under a point of the window (window units); false beside the frame.
  bool frame_point(int wx, int wy, int& x, int& y) const;

 private:
  bool open_surface();
  bool open_renderer();
  void redraw_surface(SDL_Surface* out);
  void render();  // the renderer's whole output, from its texture
  void convert(const uint8_t* rgb, const FrameRect& rect);
  void set_units(int window_w, int out_w);  // unit_ and the origin from the window's width

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The frame as last given, in the window surface's pixel format (RGB for the renderer): what
  // a redraw draws from.
  SDL_Surface* image_ = nullptr;
  bool have_frame_ = false;
  SDL_Rect dst_{0, 0, 0, 0};  // where the frame is in the output
  int out_w_ = 0, out_h_ = 0;
  double unit_ = 1;
  double origin_x_ = 0, origin_y_ = 0;  // the frame's top left in window units
};

}  // namespace pc98::sdl
