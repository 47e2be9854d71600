// The GPU device's targets and frames: render targets, viewport, clear, scenes, present
// and the read-back of the presented frame.
#include <SDL.h>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/game_view.h"
#include "engine/platform/gpu_device.h"
#include "engine/platform/gpu_device_gl.h"

namespace platform {

// The framebuffer drawing goes to at this moment: the target texture's own, or the back buffer
// whose turn it is. Present switches drawingBackBuffer_, so the answer can change over a present
// and callers ask again instead of keeping it.
uint32_t GpuDevice::CurrentFramebuffer() const {
  if (renderTarget_ != nullptr) return renderTarget_->framebuffer_;
  return gl_->backBufferFramebuffer[drawingBackBuffer_];
}

int GpuDevice::TargetWidth() const { return renderTarget_ ? renderTarget_->Width() : backBufferWidth_; }
int GpuDevice::TargetHeight() const { return renderTarget_ ? renderTarget_->Height() : backBufferHeight_; }

// attachedDepth_ on the texture remembers which renderbuffer its framebuffer carries, 0 meaning
// none, so asking again for the same pairing makes no OpenGL call and leaves the framebuffer
// binding alone.
bool GpuDevice::AttachDepth(GpuTexture& target, GpuDepthSurface* depth) {
  const GLuint renderbuffer = depth ? depth->renderbuffer_ : 0;
  if (target.attachedDepth_ == renderbuffer) return true;
  GlStateCache& cache = gl_->cache;
  cache.BindDrawFramebuffer(target.framebuffer_);
  // Both points are emptied first because a depth-only surface fills just one of them: after a
  // D24S8 surface, the old stencil would stay attached beside the new depth.
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (depth != nullptr) {
    const GLenum attachment =
        depth->Format() == PixelFormat::D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
  }
  target.attachedDepth_ = renderbuffer;
  cache.CountChange();
  if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  t4kLogPrint("GpuDevice: can't draw into a %dx%d texture with that depth surface\n", target.Width(),
              target.Height());
  return false;
}

// A null target selects the back buffer. A refused call leaves renderTarget_, renderDepth_ and
// viewport_ as they were.
bool GpuDevice::SetRenderTarget(GpuTexture* target, GpuDepthSurface* depth) {
  ++counters_.stateRequests;
  if (target != nullptr && (!target->IsRenderTarget() || target->device_ != this)) {
    t4kLogPrint("GpuDevice: only a render-target texture can be drawn into\n");
    return false;
  }
  // A depth surface of another device is dropped, not refused: the target is then drawn without
  // depth.
  if (depth != nullptr && depth->device_ != this) depth = nullptr;
  if (target != nullptr && !AttachDepth(*target, depth)) return false;
  renderTarget_ = target;
  renderDepth_ = target ? depth : nullptr;
  // AttachDepth binds nothing when the depth surface is unchanged and is not called for the back
  // buffer, so the binding has to be made here.
  gl_->cache.BindDrawFramebuffer(CurrentFramebuffer());
  // The old rectangle might not fit the new target, so the viewport starts over as the whole of
  // it. The new version number makes UploadScreenUniforms send it again.
  viewport_ = GpuViewport{0, 0, static_cast<uint32_t>(TargetWidth()), static_cast<uint32_t>(TargetHeight()),
                          0.0f, 1.0f};
  ++viewportVersion_;
  return true;
}

bool GpuDevice::SetViewport(const GpuViewport& viewport) {
  ++counters_.stateRequests;
  // Summed in 64 bits: x = 4294967295 with width 2 would wrap to 1 in 32 bits and pass, but here
  // gives 4294967297 and is refused.
  const uint64_t right = uint64_t{viewport.x} + viewport.width;
  const uint64_t bottom = uint64_t{viewport.y} + viewport.height;
  // An edge right on the border fits: x 320 and width 320 in a 640 wide target give 640. Empty
  // rectangles are refused; UploadScreenUniforms divides by both sizes.
  if (viewport.width == 0 || viewport.height == 0 || right > static_cast<uint64_t>(TargetWidth()) ||
      bottom > static_cast<uint64_t>(TargetHeight())) {
    t4kLogPrint("GpuDevice: viewport %ux%u at %u,%u does not fit the %dx%d target\n", viewport.width,
                viewport.height, viewport.x, viewport.y, TargetWidth(), TargetHeight());
    return false;
  }
  viewport_ = viewport;
  ++viewportVersion_;
  return true;
}

void GpuDevice::Clear(uint32_t clearFlags, uint32_t colour, float depth, uint32_t stencil) {
  GlStateCache& cache = gl_->cache;
  cache.BindDrawFramebuffer(CurrentFramebuffer());
  // Only the viewport's rectangle is cleared; depth and colour are cleared whatever the
  // write masks of drawing say.
  const bool whole = viewport_.x == 0 && viewport_.y == 0 && viewport_.width == static_cast<uint32_t>(TargetWidth()) &&
                     viewport_.height == static_cast<uint32_t>(TargetHeight());
  // glClear ignores the viewport but obeys the scissor rectangle, so the scissor stands in for it
  // when the viewport covers just part of the target.
  cache.SetEnabled(GlCap::ScissorTest, !whole);
  if (!whole)
    cache.Scissor(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
                  static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
  GLbitfield mask = 0;
  if (clearFlags & GpuClear::Target) {
    cache.ColorMask(true);
    cache.ClearColor(ColourToGl(colour));
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (clearFlags & GpuClear::ZBuffer) {
    cache.DepthMask(true);
    cache.ClearDepth(depth);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (clearFlags & GpuClear::Stencil) {
    cache.ClearStencil(static_cast<GLint>(stencil & 0xFF));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (mask != 0) glClear(mask);
}

// Scenes are no more than a flag here: it catches calls that do not pair up, and no OpenGL work
// hangs on it.
bool GpuDevice::BeginScene() {
  if (inScene_) {
    t4kLogPrint("GpuDevice: BeginScene inside a scene\n");
    return false;
  }
  inScene_ = true;
  return true;
}

bool GpuDevice::EndScene() {
  if (!inScene_) {
    t4kLogPrint("GpuDevice: EndScene without BeginScene\n");
    return false;
  }
  inScene_ = false;
  return true;
}

// Copies the finished back buffer to the window's framebuffer (0), swaps the window, then lets the
// two back buffers change roles.
void GpuDevice::Present() {
  GlStateCache& cache = gl_->cache;
  int drawableWidth = backBufferWidth_;
  int drawableHeight = backBufferHeight_;
  SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
  // The scissor test also cuts blits, so a rectangle left by a partial Clear would crop the
  // picture.
  cache.SetEnabled(GlCap::ScissorTest, false);
  cache.BindReadFramebuffer(gl_->backBufferFramebuffer[drawingBackBuffer_]);
  cache.BindDrawFramebuffer(0);
  // The picture keeps its shape in a window of any size, between black bars.
  const PixelRect view = FitKeepingShape({drawableWidth, drawableHeight}, {backBufferWidth_, backBufferHeight_});
  const bool sameSize = drawableWidth == backBufferWidth_ && drawableHeight == backBufferHeight_;
  if (drawableWidth != presentedDrawableWidth_ || drawableHeight != presentedDrawableHeight_) {
    // Some drivers (Mesa's software ones) size the window's buffers when the viewport is set.
    cache.Viewport(0, 0, drawableWidth, drawableHeight);
    presentedDrawableWidth_ = drawableWidth;
    presentedDrawableHeight_ = drawableHeight;
  }
  // The contents of the window's buffer are not kept over a swap, so the bars are painted again at
  // each present that needs them.
  if (!sameSize) {
    cache.ClearColor(GlVec4{0.0f, 0.0f, 0.0f, 1.0f});
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The back buffer holds its top row first; the window wants its bottom row first.
  glBlitFramebuffer(0, 0, backBufferWidth_, backBufferHeight_, view.left, drawableHeight - view.top, view.right,
                    drawableHeight - view.bottom, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  SDL_GL_SwapWindow(window_);
  // The presented picture stays in its framebuffer for read-back; drawing goes on in the
  // other one, which holds the frame before (as a flip chain of two would).
  presentedBackBuffer_ = drawingBackBuffer_;
  // Switches between 0 and 1: if 0 was just presented, 1 is drawn next.
  drawingBackBuffer_ ^= 1;
  // With a texture still set as the target this binds that texture's framebuffer again, so a
  // present does not end drawing into a texture.
  cache.BindDrawFramebuffer(CurrentFramebuffer());
  ++counters_.presents;
  OnFramePresented();
}

// Blocks until OpenGL has completed the commands given so far; Submit only sends them on their way
// and returns.
void GpuDevice::Finish() { glFinish(); }

void GpuDevice::Submit() { glFlush(); }

bool GpuDevice::ReadPresentedFrame(GpuFrame& frame) {
  // The index is negative until the first Present; the caller's frame is then left untouched.
  if (presentedBackBuffer_ < 0) return false;
  frame.width = backBufferWidth_;
  frame.height = backBufferHeight_;
  frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 0);
  gl_->cache.BindReadFramebuffer(gl_->backBufferFramebuffer[presentedBackBuffer_]);
  // This format and type give 0xAARRGGBB in a uint32_t whatever the machine's byte order. The back
  // buffer holds its top row first, so the rows need no turning over.
  glReadPixels(0, 0, frame.width, frame.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, frame.pixels.data());
  // The alpha that drawing left behind means nothing in a finished picture, so it is made opaque:
  // 0x00102030 becomes 0xFF102030.
  for (uint32_t& pixel : frame.pixels) pixel |= 0xFF000000u;
  return true;
}

}  // namespace platform
